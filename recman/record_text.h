// Records as lines of text, for loading and dumping: printable bytes
// stand for themselves, a backslash is "\\", every other byte "\xHH".
// The same form is read back, so that a dump can be loaded again.
#pragma once

#include <string>
#include <string_view>

namespace recman {

std::string RecordToText(std::string_view record);

// Returns true and fills record; false with a message in error for a bad
// escape.
bool TextToRecord(std::string_view line, std::string* record, std::string* error);

// The record as hex digits, two a byte, upper case.
std::string RecordToHex(std::string_view record);

// A record given as hex digits only (two a byte; blanks between bytes are
// allowed).
bool HexToRecord(std::string_view line, std::string* record, std::string* error);

}  // namespace recman
