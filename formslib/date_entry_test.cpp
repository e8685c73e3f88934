#include "formslib/date_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "formslib/edit_keys.h"
#include "runtime/rt.h"
#include "screenlib/boxes_test_support.h"

namespace forms {
namespace {

TEST(DateInfoTest, DayNumbersWeekdaysAndMonthLengths) {
  const struct {
    const char* date;
    bool valid;
    int32_t day_number;
    int days_in_month;
  } cases[] = {
      {"01/01/90", true, 32508, 31}, {"03/01/90", true, 32567, 31}, {"09/18/90", true, 32768, 30},
      {"12/31/99", true, 36159, 31}, {"02/01/91", true, 32904, 28}, {"02/29/88", true, 31836, 29},
      {"02/29/91", false, 0, 0},     {"13/01/90", false, 0, 0},     {"00/10/90", false, 0, 0},
      {"04/31/90", false, 0, 0},     {"04/00/90", false, 0, 0},     {"12/30/00", true, 0, 31},
      {"12/31/00", true, 1, 31},
  };
  for (const auto& c : cases) {
    DateFacts facts;
    DateInfo(c.date, facts);
    EXPECT_EQ(facts.valid, c.valid) << c.date;
    EXPECT_EQ(facts.day_number, c.day_number) << c.date;
    EXPECT_EQ(facts.days_in_month, c.days_in_month) << c.date;
    if (c.valid) {
      EXPECT_GE(facts.weekday, 1) << c.date;
      EXPECT_LE(facts.weekday, 7) << c.date;
    }
  }
  DateFacts jan1, jan8, jan2;
  DateInfo("01/01/90", jan1);
  DateInfo("01/08/90", jan8);
  DateInfo("01/02/90", jan2);
  EXPECT_EQ(jan1.weekday, 2);
  EXPECT_EQ(jan8.weekday, jan1.weekday);
  EXPECT_EQ(jan2.weekday, 3);
}

class DateEntryTest : public screen::HeadlessScreenTest {
 protected:
  // White on blue swapped: blue on grey (a background is one of 0-7).
  static constexpr int kSwappedAttr = 0x71;

  struct Run {
    std::string result;
    int exit = 0;
    long beeps = 0;
    bool script_ended = false;
  };

  Run Date(const std::string& keys, const std::string& initial) {
    StartScreen(keys);
    RtSetColours(15, 1);
    RtPrintAt(5, 10, "        ");
    Run run;
    const long before = rt::BeepCount();
    try {
      DateEntry(5, 10, initial, run.result, 4, run.exit);
    } catch (const ScriptEnded&) {
      run.script_ended = true;
    }
    run.beeps = rt::BeepCount() - before;
    return run;
  }
};

TEST_F(DateEntryTest, AnEmptyDateShowsEmptyCellsAndKeepsBlankSeparators) {
  Run run = Date("", "");
  EXPECT_TRUE(run.script_ended);
  EXPECT_EQ(Cells(5, 10, 17), std::string(8, '\xB1'));
  EXPECT_EQ(Attr(5, 10), kSwappedAttr);
  run = Date("010190<Enter>", "");
  EXPECT_EQ(run.result, "01 01 90");
  EXPECT_EQ(run.exit, exit_code::kEnter);
  EXPECT_EQ(run.beeps, 1);
  EXPECT_EQ(Cells(5, 10, 17), "01 01 90");
  EXPECT_EQ(Attr(5, 10), 0x1F);
}

TEST_F(DateEntryTest, AnInvalidDateShowsTheMessageAndStartsAgain) {
  Run run = Date("<Enter>", "02/29/91");
  EXPECT_TRUE(run.script_ended);
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += Row(row);
  EXPECT_NE(screen.find("You have entered an invalid date."), std::string::npos);
  EXPECT_NE(screen.find("Please enter date in MM/DD/YY format."), std::string::npos);
  run = Date("<Enter><Esc>022988<Enter>", "02/29/91");
  EXPECT_EQ(run.result, "02/29/88");
  EXPECT_EQ(run.beeps, 2);
  run = Date("<Esc><Esc><Esc>", "02/30/90");
  EXPECT_TRUE(run.script_ended);
  run = Date("<Enter>", "02/29/88");
  EXPECT_EQ(run.result, "02/29/88");
  EXPECT_EQ(run.beeps, 0);
}

TEST_F(DateEntryTest, YearZeroDatesAreAccepted) {
  for (const char* date : {"12/30/00", "12/31/00", "01/01/00"}) {
    const Run run = Date("<Enter>", date);
    EXPECT_EQ(run.result, date);
    EXPECT_EQ(run.beeps, 0) << date;
  }
}

TEST_F(DateEntryTest, KeysMoveOverTheSeparators) {
  const struct {
    const char* keys;
    const char* initial;
    const char* result;
    int exit;
    long beeps;
  } cases[] = {
      {"<Ctrl-Right><Ctrl-Right><Ctrl-Right>5<Enter>", "01/02/90", "01/05/90", 255, 0},
      {"<End><Backspace>1<Up>", "01/02/9", "01/02/01", 2, 0},
      {"<Ctrl-Right><Ctrl-Right><Ctrl-Right><Ctrl-Left><Ctrl-Right>7<Right>", "01/02/90", "01/07/90", 3, 0},
      {"<Backspace>x<F2><F5><Home>120390<Esc>", "05/02/90", "12/03/90", 1, 4},
      {"<End><Backspace><Backspace>5<Enter>", "01/02/90", "01/02/05", 255, 0},
      {"0/1<Ctrl-Right>5<Ctrl-Right>88<Enter>", "01/02/90", "01/05/08", 255, 3},
  };
  for (const auto& c : cases) {
    const Run run = Date(c.keys, c.initial);
    EXPECT_EQ(run.result, c.result) << c.keys;
    EXPECT_EQ(run.exit, c.exit) << c.keys;
    EXPECT_EQ(run.beeps, c.beeps) << c.keys;
  }
}

TEST_F(DateEntryTest, F1ShowsTheHelpOfTheContextAndEditingGoesOn) {
  Run run = Date("<F1>", "01/02/90");
  EXPECT_TRUE(run.script_ended);
  EXPECT_NE(Row(25).find("topic 4"), std::string::npos);
  run = Date("<F1>x<Ctrl-Right>5<Enter>", "01/02/90");
  EXPECT_EQ(run.result, "05/02/90");
  EXPECT_EQ(run.beeps, 0);
}

}  // namespace
}  // namespace forms
