/*
 * Exercises the header check against an in-memory entry state, with a lambda standing in for the
 * after-field look-ups. The fixture starts from a header that passes, and each test spoils one
 * thing and looks at the result, the cursor and the look-ups made.
 */
#include "billing/header_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billing/entry_test_support.h"
#include "recman/status_codes.h"
#include "runtime/rt.h"

namespace billing {
namespace {

class HeaderCheckTest : public ::testing::Test, public testing::EntryFixture {
 protected:
  HeaderCheckTest() {
    SetHeaderField(17, "00042");
    for (int month : {19, 22, 25, 28, 31}) SetDate(month, "031525");
    state.CurrentField = 44;
  }
  // Splits MMDDYY over three fields: "031525" at month 19 puts 03, 15 and 25 into fields 19, 20
  // and 21.
  void SetDate(int month, const std::string& d) {
    for (int k = 0; k < 3; ++k) SetHeaderField(month + k, d.substr(static_cast<size_t>(2 * k), 2));
  }
  // The check with look-ups that all succeed but the one of `failing`
  // (which puts the cursor back on the field it works on).
  bool Check(int failing = 0) {
    // Cleared so that a second call in one test records only its own look-ups.
    looked_up.clear();
    return CheckHeaderBeforeProcess(f, state, [&] {
      looked_up.push_back(state.CurrentField);
      EXPECT_EQ(f.RecordOp, recman::op::kGetEqual);
      // The default 0 matches none of the fields 33 to 45, so every look-up succeeds.
      if (state.CurrentField == failing) state.CurrentField = failing - 1;
    });
  }
  std::vector<int> looked_up;
};

TEST_F(HeaderCheckTest, AHeaderThatPassesKeepsTheCursor) {
  EXPECT_TRUE(Check());
  EXPECT_FALSE(state.CheckFailed);
  EXPECT_EQ(state.CurrentField, 44);
  EXPECT_EQ(looked_up, (std::vector<int>{33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45}));
}

TEST_F(HeaderCheckTest, ACodeNotFoundStopsTheCheckAtItsField) {
  EXPECT_FALSE(Check(41));  // the billing format, field 40
  EXPECT_TRUE(state.CheckFailed);
  EXPECT_EQ(state.CurrentField, 40);
  // The failing look-up is the last one made.
  EXPECT_EQ(looked_up.back(), 41);
}

TEST_F(HeaderCheckTest, ABlankTransNumberIsRefused) {
  SetHeaderField(17, "     ");
  const long beeps = rt::BeepCount();
  EXPECT_FALSE(Check());
  EXPECT_TRUE(state.CheckFailed);
  EXPECT_EQ(state.CurrentField, 17);
  EXPECT_GT(rt::BeepCount(), beeps);
}

struct DateCase {
  int month;  // the date's first part
  const char* date;
};

TEST_F(HeaderCheckTest, EveryHeaderDateIsCheckedTheInvoiceDateToo) {
  // February 30, month 13, a blank date, and February 29 in a year that is no leap year.
  const DateCase cases[] = {{19, "023025"}, {22, "130125"}, {25, "      "}, {28, "022925"}, {31, "      "}};
  for (const DateCase& c : cases) {
    SetDate(c.month, c.date);
    state.CurrentField = 44;
    EXPECT_FALSE(Check()) << c.month;
    EXPECT_TRUE(state.CheckFailed) << c.month;
    EXPECT_EQ(state.CurrentField, c.month);
    // A valid leap day replaces the bad date, so the next case can fail only at its own.
    SetDate(c.month, "022924");
  }
  EXPECT_TRUE(Check());
}

}  // namespace
}  // namespace billing
