// Routines of the print engine that the print front end shares while it
// prepares a form: numbers right-justified or zero-padded, centred texts,
// a field's descriptor by name, the file name before a dictionary name's
// "-", the wait line, and the two readers of the job-cost configuration
// that fill the level lengths and the thirteen cost types.
#pragma once

#include <string>

#include "formslib/forms_area.h"

namespace forms {

// The last `width` characters of `width` blanks followed by the number
// text of `value` (a blank before a number of 0 or more, "-" before a
// negative one): (7, 1) "7", (12, 1) "2", (12, 4) "  12".
std::string RightJustifyNumber(int value, int width);

// The last `width` (1-6) digits of the numeric value of `text` plus one
// million, so 123 in 5 gives "00123" and "" gives "00000". The value is
// rounded to a whole number (halves away from zero) first, so that a
// number with a fraction never prints its point. A text that is no
// number counts as 0.
std::string ZeroPadNumber(const std::string& text, int width);

// `text` centred in `width` columns: cut to `width` when it is at least
// that long; else starting at column (width - length) \ 2 + 1 of blanks.
std::string CentreText(const std::string& text, int width);

// What FindFieldDescriptor gives: for a dictionary field `start` is its
// 1-based position in its record; for a system field one more than its
// position in the system record. An absent name gives start and length 0,
// an empty kind, type 0 and file index -1.
struct FieldDescriptor {
  int start = 0;
  int length = 0;
  std::string kind;
  int file_index = -1;  // 0-based within the data window
  int type = 0;
};

// The descriptor of the first field of data window `window` (1 or 2)
// whose name equals `name`, trailing blanks ignored on both sides. A
// window outside 1-2 has no fields.
FieldDescriptor FindFieldDescriptor(const FormsCommon& area, int window, const std::string& name);

// The part of a dictionary file name before its first "-", padded or cut
// to that length; 8 characters when there is no "-", when it is the
// first character or lies beyond position 9. A blank stands in front when
// `kind` begins with "J".
std::string TextBeforeDash(const std::string& text, const std::string& kind);

// Row 25: blanks in the wait-line colours, `text` from column 1 and
// "WAIT" at column 77.
void ShowWaitLine(const std::string& text);

// JobLevelLength(1..5) from JCONE "R2" (read through file 1): level 1 of
// length 20 and no others when the file or the record is missing; a level
// 2-4 of length 0 cuts the levels after it up to 4.
void LoadJobLevelLengths(FormsCommon& area);

// CostTypeLabel and CostTypeCode (1..13): the built-in thirteen types,
// with the name and code of each type that JCONE "R3" names (a blank name
// keeps the built-in name and code).
void LoadCostTypeNames(FormsCommon& area);

// True when `dos_path` names the printed-invoice list (MIVOIVPP.TMP) on the
// user's own drive. The path comes with the hand-over: the front end and
// the runs write no other file for it.
bool IsPrintedListPath(const std::string& dos_path);

}  // namespace forms
