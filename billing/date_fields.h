// The date fields of invoice entry: five header dates on screen 1 (fields
// 19-21 invoice, 22-24 age, 25-27 from, 28-30 thru, 31-33 contract) and one
// date a detail line (columns 6-8 of screen 3). A date is three
// two-character parts, month, day and year, consecutive in the entry
// record (MMDDYY) and shown as MM/DD/YY.
#pragma once

#include <string>
#include <string_view>

#include "billing/entry_state.h"

namespace frame {
class Frame;
struct MivoTail;
}

namespace billing {

// The six characters of the date whose parts are fields `first` to
// `first` + 2 of row `row` of `screen`.
std::string DateText(const frame::MivoTail& tail, int screen, int first, int row);

// On arrival at screen-1 field g = 20, 23, 26 or 29 (the field after the
// month of the invoice, age, from or thru date): an empty date gets its
// default (age: the invoice date as it stands; from: the job's next from
// date; invoice and thru: Today without its separators; "010180" when the
// default is empty), is shown, and the current field moves on by two so
// that the date is checked at once. A date that is not empty stays.
void DefaultDate(frame::Frame& f, InvoiceEntryState& s);

// Writes the six characters `d` into the three parts before and after the
// current field of screen 1 (fields g - 1 to g + 1) and shows them in the
// normal colours.
void ShowDateParts(frame::Frame& f, const InvoiceEntryState& s, const std::string& d);

// On arrival at field f of the current screen whose field f - 3 is the
// month of a date (and for every header date at the process key): each
// part is normalised (NormaliseKey; a part of one digit and a blank gets
// its leading zero: "1 " is "01") and shown at rest, on the cursor's row.
// Returns true for a calendar date. Otherwise the parts blink out (shown
// with both colour words 0), the warning signal sounds, a pause of
// ErrorPauseCount steps follows, the parts are shown again,
// CheckFailed is set and the current field goes back to the month.
// Nothing is written to any file, and the system clock is not touched.
bool ValidateDateField(frame::Frame& f, InvoiceEntryState& s);

}  // namespace billing
