// The calendar rule for the six-character dates of the records (MMDDYY).
#pragma once

#include <string_view>

namespace records {

// True when `mmddyy` is a calendar date: six digits, month 01-12, day 01 to
// the days of that month (February 29 when the year's two digits are
// divisible by 4). Blanks or other characters make it false.
bool IsCalendarDate(std::string_view mmddyy);

}  // namespace records
