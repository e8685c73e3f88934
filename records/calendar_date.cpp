/*
 * Checks MMDDYY dates and steps them forward, sharing one digit reader and one month-length rule.
 */
#include "records/calendar_date.h"

namespace records {
namespace {

// -1 lies below every range that IsCalendarDate accepts, so a blank or letter fails there.
int TwoDigits(std::string_view text) {
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
    return -1;
  return (text[0] - '0') * 10 + (text[1] - '0');
}

int DaysInMonth(int month, int year) {
  static const int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && year % 4 == 0 ? 29 : kDays[month];
}

}  // namespace

bool IsCalendarDate(std::string_view mmddyy) {
  if (mmddyy.size() != 6) return false;
  const int month = TwoDigits(mmddyy.substr(0, 2));
  const int day = TwoDigits(mmddyy.substr(2, 2));
  const int year = TwoDigits(mmddyy.substr(4, 2));
  // The month is tested before DaysInMonth uses it as an index.
  if (month < 1 || month > 12 || day < 1 || year < 0) return false;
  return day <= DaysInMonth(month, year);
}

std::string AddDaysToDate(std::string_view mmddyy, int days) {
  if (!IsCalendarDate(mmddyy)) return "";
  int month = TwoDigits(mmddyy.substr(0, 2));
  int day = TwoDigits(mmddyy.substr(2, 2));
  int year = TwoDigits(mmddyy.substr(4, 2));
  // Goes day by day, so month and year ends need no arithmetic: 123099 plus 3 passes 123199 and
  // 010100 to reach 010200.
  for (int n = 0; n < days; ++n) {
    if (++day <= DaysInMonth(month, year)) continue;
    day = 1;
    if (++month <= 12) continue;
    month = 1;
    year = (year + 1) % 100;
  }
  const auto two = [](int v) { return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)}; };
  return two(month) + two(day) + two(year);
}

}  // namespace records
