// A run-time error on its way to the program's error trap. Only the
// run-time and the frame's trap see it; it never crosses a service call.
#pragma once

namespace rt {

struct RuntimeError {
  int code = 0;   // the run-time error number (6 overflow, 9 subscript, ...)
  int place = 0;  // where it arose, when the raiser knows
};

[[noreturn]] inline void RaiseRuntimeError(int code, int place = 0) {
  throw RuntimeError{code, place};
}

}  // namespace rt
