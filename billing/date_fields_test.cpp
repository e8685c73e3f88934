#include "billing/date_fields.h"

#include <gtest/gtest.h>

#include "billing/entry_fields.h"
#include "billing/entry_test_support.h"
#include "frame/entry_field_tables.h"

namespace billing {
namespace {

class DateFieldTest : public ::testing::Test, public testing::EntryFixture {
 protected:
  void SetDate(int first, const std::string& d) {
    for (int k = 0; k < 3; ++k) SetHeaderField(first + k, d.substr(static_cast<size_t>(2 * k), 2));
  }
  std::string Date(int first) const { return DateText(area.mivo, kHeaderScreen, first, 1); }
};

struct DefaultCase {
  int field;             // the field after the month
  const char* existing;  // the date before (six characters)
  const char* next_from; // the job's next from date
  const char* expected;
};

TEST_F(DateFieldTest, DefaultsFillOnlyAnEmptyDate) {
  const DefaultCase cases[] = {
      {20, "      ", "", "031525"},        // invoice date: Today
      {29, "      ", "", "031525"},        // thru date: Today
      {23, "      ", "", "070425"},        // age date: the invoice date as it stands
      {26, "      ", "021625", "021625"},  // from date: the job's next from date
      {26, "      ", "", "010180"},        // no date known for the job
      {20, "120124", "", "120124"},        // a date that is there stays
  };
  for (const DefaultCase& c : cases) {
    SetDate(19, "070425");
    SetDate(c.field - 1, c.existing);
    state.NextFromDate = c.next_from;
    state.CurrentField = c.field;
    DefaultDate(f, state);
    EXPECT_EQ(Date(c.field - 1), c.expected) << c.field;
    const bool filled = std::string(c.existing) == "      ";
    EXPECT_EQ(state.CurrentField, filled ? c.field + 2 : c.field) << c.field;
  }
}

TEST_F(DateFieldTest, EnterInEmptyInvoiceDateThenAgeDate) {
  state.CurrentField = 20;
  DefaultDate(f, state);
  ASSERT_EQ(state.CurrentField, 22);
  EXPECT_TRUE(ValidateDateField(f, state));
  state.CurrentField = 23;
  DefaultDate(f, state);
  EXPECT_EQ(Date(22), "031525");
  EXPECT_TRUE(ValidateDateField(f, state));
  EXPECT_FALSE(state.CheckFailed);
  // The parts stand at their value columns, shown as MM DD YY.
  const size_t i = static_cast<size_t>(frame::FieldIndex(1, 22));
  const std::string row = ScreenRow(static_cast<int>(area.mivo.FieldRow[i]));
  EXPECT_EQ(row.substr(static_cast<size_t>(area.mivo.FieldValueCol[i]) - 1, 2), "03");
}

struct CheckCase {
  const char* date;
  bool valid;
};

TEST_F(DateFieldTest, RefusedDateGoesBackToTheMonth) {
  const CheckCase cases[] = {{"022988", true}, {"123189", true}, {"022989", false},
                             {"023088", false}, {"130190", false}, {"      ", false},
                             {"1x0190", false}};
  for (const CheckCase& c : cases) {
    SetDate(31, c.date);  // the contract date: no default
    state.CurrentField = 34;
    state.CheckFailed = false;
    EXPECT_EQ(ValidateDateField(f, state), c.valid) << c.date;
    EXPECT_EQ(state.CheckFailed, !c.valid) << c.date;
    EXPECT_EQ(state.CurrentField, c.valid ? 34 : 31) << c.date;
  }
}

TEST_F(DateFieldTest, BlankPartIsNormalisedBeforeTheCheck) {
  SetDate(31, "0101  ");
  state.CurrentField = 34;
  EXPECT_TRUE(ValidateDateField(f, state));  // the blank year became "00": 01/01/00
  EXPECT_EQ(Date(31), "010100");
}

// A part typed as one digit and a blank means that digit with a leading
// zero, for the month, the day and the year alike.
TEST_F(DateFieldTest, OneDigitAndABlankIsTheDigitWithItsZero) {
  const std::pair<const char*, const char*> cases[] = {
      {"1 0190", "010190"}, {"011 90", "010190"}, {"01019 ", "010109"}, {" 1 2 3", "010203"}};
  for (const auto& [typed, kept] : cases) {
    SetDate(31, typed);
    state.CurrentField = 34;
    EXPECT_TRUE(ValidateDateField(f, state)) << typed;
    EXPECT_EQ(Date(31), kept) << typed;
  }
}

TEST_F(DateFieldTest, DetailDateOfTheCursorRowLeavesTheHeaderAlone) {
  frame::MivoTail& tail = area.mivo;
  tail.CurrentScreen = kDetailScreen;
  SetDate(31, "      ");
  for (int k = 0; k < 3; ++k) SetFieldText(tail, kDetailScreen, 6 + k, 4, std::string("023089").substr(2 * k, 2));
  for (int k = 0; k < 3; ++k) SetFieldText(tail, kDetailScreen, 6 + k, 5, std::string("022888").substr(2 * k, 2));
  state.CurrentField = 9;
  state.CurrentRow = 5;
  EXPECT_TRUE(ValidateDateField(f, state));
  state.CurrentRow = 4;
  EXPECT_FALSE(ValidateDateField(f, state));
  EXPECT_EQ(state.CurrentField, 6);
  EXPECT_EQ(Date(31), "      ");
}

}  // namespace
}  // namespace billing
