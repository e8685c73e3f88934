/*
 * Runs tables of dates through the check and the day stepping, mostly around month ends, leap days
 * and the turn of the century.
 */
#include "records/calendar_date.h"

#include <gtest/gtest.h>

#include <utility>

namespace records {
namespace {

struct CalendarCase {
  const char* date;
  bool valid;
};

TEST(IsCalendarDateTest, MonthsDaysAndLeapYears) {
  // 022900 is valid because 00 counts as divisible by 4; 022989 is not, as 89 leaves 1.
  const CalendarCase cases[] = {
      {"022988", true},  {"123189", true},  {"022989", false}, {"023088", false},
      {"130190", false}, {"000190", false}, {"010090", false}, {"043190", false},
      {"043090", true},  {"022900", true},  {"013199", true},  {"      ", false},
      {"1 0190", false}, {"01019A", false}, {"0101", false},   {"000000", false},
  };
  for (const CalendarCase& c : cases) EXPECT_EQ(IsCalendarDate(c.date), c.valid) << c.date;
}

TEST(AddDaysToDateTest, CalendarDaysLater) {
  // Each pair is a date and the day after it, or "" when the date is invalid.
  const std::pair<const char*, const char*> cases[] = {
      {"022884", "022984"}, {"033184", "040184"}, {"123199", "010100"},
      {"022883", "030183"}, {"123179", "010180"}, {"022900", "030100"},
      {"  1284", ""},       {"000000", ""},
  };
  for (const auto& [date, next] : cases) EXPECT_EQ(AddDaysToDate(date, 1), next) << date;
  // Three steps cross both a year end and the wrap from 99 to 00.
  EXPECT_EQ(AddDaysToDate("123099", 3), "010200");
  EXPECT_EQ(AddDaysToDate("031525", 0), "031525");
}

}  // namespace
}  // namespace records
