// Zoom definition files from a readable description, for installations and
// test fixtures (nothing in the suite writes them).
//
// A description is a text of lines; "#" starts a comment outside quotes.
// Words are separated by blanks; a quoted word ("...") may hold blanks,
// "\"", "\\" and "\xHH"; its other characters are UTF-8 and become the code
// page 437 characters that show them (so "│" is B3h). Lines:
//
//   definition NAME                  starts a definition record
//     title "TEXT"                   window title (40 at most)
//     place TOP LEFT WIDTH LINES     geometry, used with option D
//     file NAME                      data file (12 at most)
//     key N                          key number of the walk
//     mode prefix | filter           key prefix (default) or filter mode
//     case-blind                     typed text compares case-blind
//     header "TEXT"                  header line
//     display | result | restrict    the field list the next lines fill
//       FIELD...                     one entry a line (below)
//   alias NAME DEFINITION place TOP LEFT WIDTH LINES [title "TEXT"]
//
// A field entry: `text POS LEN`, `int POS LEN`, `real POS LEN`,
// `numtext POS LEN`, `literal "TEXT"`, `position`, or `code N POS LEN` for
// another type code; then optionally `mask "TEXT"`, `keep` (keep trailing
// blanks) and `sep bar|double|blank|none` (the separator after it; none
// when not given).
#pragma once

#include <string>
#include <vector>

namespace screen {

// Reads a description into the records of a zoom definition file (1008
// bytes each, in the order of the description). Gives false with a message
// "line N: ..." in error for a line it cannot read or a record whose texts
// do not fit.
bool ParseZoomDescription(const std::string& text, std::vector<std::string>& records, std::string& error);

}  // namespace screen
