#include "records/calendar_date.h"

#include <gtest/gtest.h>

namespace records {
namespace {

struct CalendarCase {
  const char* date;
  bool valid;
};

TEST(IsCalendarDateTest, MonthsDaysAndLeapYears) {
  const CalendarCase cases[] = {
      {"022988", true},  {"123189", true},  {"022989", false}, {"023088", false},
      {"130190", false}, {"000190", false}, {"010090", false}, {"043190", false},
      {"043090", true},  {"022900", true},  {"013199", true},  {"      ", false},
      {"1 0190", false}, {"01019A", false}, {"0101", false},   {"000000", false},
  };
  for (const CalendarCase& c : cases) EXPECT_EQ(IsCalendarDate(c.date), c.valid) << c.date;
}

}  // namespace
}  // namespace records
