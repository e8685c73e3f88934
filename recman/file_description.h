// A short text that describes a file's layout, for people and test
// fixtures:
//
//   length 100 [page 1024] key SEG[,SEG...] [dup] [mod] [key ...]
//
// where SEG is POS+LEN[:TYPE][:desc], POS 1-based, TYPE text (the
// default), int or real. Words are separated by blanks; a ";" counts as a
// blank. Example: "length 40 key 1+6 key 7+2:int,9+8:desc dup mod".
#pragma once

#include <string>
#include <string_view>

#include "recman/file_layout.h"

namespace recman {

// Returns true and fills layout; false with a message for the user in
// error (the layout is also checked with ValidateLayout).
bool ParseFileDescription(std::string_view text, FileLayout* layout, std::string* error);

// The description of a layout, as ParseFileDescription reads it.
std::string DescribeLayout(const FileLayout& layout);

}  // namespace recman
