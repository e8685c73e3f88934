// Reading the job-cost configuration at a program's start: a control
// record by its code, and the refusal of a job-number structure the
// program cannot use.
#pragma once

#include <string>

namespace frame {

class Frame;

// The body of control record `code` of the file open as `number` (blanks
// when it is not there).
std::string ReadControlRecord(Frame& f, int number, const std::string& code);

// Line 25 says why the program cannot start; Enter (or Esc) goes back to
// the menu through TransferControl.
[[noreturn]] void RefuseLevels(Frame& f, const std::string& why);

}  // namespace frame
