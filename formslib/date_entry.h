#pragma once

#include <cstdint>
#include <string>

namespace forms {

// The date editor for "MM/DD/YY" and its date check.

// What DateInfo finds in a date. Day numbers are kept in 32 bits, so that
// no date of years 00 to 99 overflows them.
struct DateFacts {
  bool valid = false;     // month 1-12 and a day the month has
  int32_t day_number = 0;  // 0 for an invalid date; also 0 for 12/30/00
  int weekday = 0;         // 1-7, 0 for an invalid date
  int days_in_month = 0;
};

// Checks the date "MM/DD/YY" (month at 1-2, day at 4-5, year at 7-8; a year
// not divisible by 4 has a 28-day February) and gives its day number
// (int(m * 30.57) + int(y * 365.25 - 395.25 + d), from March on less 1, and
// 1 more in a year not divisible by 4), its weekday and the days of its
// month. A valid date is told by `valid`, never by its day number.
void DateInfo(const std::string& date, DateFacts& facts);

// The date editor at (row, column): digits and blanks at positions 1-2,
// 4-5 and 7-8, F1 shows the help of `help_context`. However it is left,
// each part of the result becomes its value in two digits; an invalid date
// shows "You have entered an invalid date.~~Please enter date in MM/DD/YY
// format.~" and the entry starts again from `initial`. Exit codes as the
// other editors (255, 1, 2, 3).
void DateEntry(int row, int column, const std::string& initial, std::string& result, int help_context,
               int& exit_code);

}  // namespace forms
