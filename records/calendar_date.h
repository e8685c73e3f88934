// The calendar rule for the six-character dates of the records (MMDDYY).
#pragma once

#include <string>
#include <string_view>

namespace records {

// True when `mmddyy` is a calendar date: six digits, month 01-12, day 01 to
// the days of that month (February 29 when the year's two digits are
// divisible by 4). Blanks or other characters make it false.
bool IsCalendarDate(std::string_view mmddyy);

// The calendar date `days` (0 or more) days after `mmddyy`, as MMDDYY with
// leading zeros; the year after 99 is 00. "" when `mmddyy` is no calendar
// date.
std::string AddDaysToDate(std::string_view mmddyy, int days);

}  // namespace records
