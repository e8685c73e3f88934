#include "screenlib/screen_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/program_forms.h"
#include "runtime/rt_screen.h"
#include "screenlib/boxes_test_support.h"
#include "screenlib/screen_engine_tables.h"

namespace screen {
namespace {

// One screen 1 (key, text, a number) and a grid screen 2 (an account in
// two parts, a wide field with covered cells, a number).
class TestProgram : public ScreenProgram {
 public:
  int RowStep(ScreenEngine&, int) override { return 4; }
};

class ScreenEngineTest : public HeadlessScreenTest {
 protected:
  ScreenEngineTest() : f(area, frame::MivomntForm()), engine(f, program) {
    frame::JobCostCommon& c = area.common;
    c.NormalForeground = 1;
    c.NormalBackground = 7;
    c.AltForegroundA = 14;
    c.AltForegroundC = 0;
    c.AltForegroundD = 3;
    c.KeyEnter = "\r";
    c.KeyEscape = "\x1b";
    for (int i = 1; i <= 10; ++i) c.FieldKeyTable[i] = std::string(1, '\0') + char(58 + i);
    c.FieldKeyTable[13] = "\t";
    c.KeyFirstField = std::string(1, '\0') + char(71);
    engine.SetProgramIdentity("TESTPROG");
    engine.SetupActionBar(3, 12, 71, " Add  Inquire ", {{" Add ", 12}, {" Inquire ", 17}}, 2);
    ScreenTable one;
    one.fields = {TableEntry("KEY", 5, 10, 2, kTextField, 0), TableEntry("NAME", 6, 10, 10, kTextField, 1),
                  TableEntry("AMOUNT", 7, 10, 8, kDoubleField)};
    one.text_width = 30;
    engine.ReadFieldDefinition(1, one);
    ScreenTable two;
    two.fields = {TableEntry("", 5, 10, 4, kAccountField), TableEntry("", 5, 15, 4, kTextField),
                  TableEntry("", 5, 20, 30, kTextField), TableEntry("", 5, 52, 11, kDoubleField)};
    two.fields[2].cover_column = 36;
    two.fields[2].cover_cells = 14;
    two.text_width = 60;
    engine.ReadFieldDefinition(2, two);
    ScreenTable three;
    three.fields = {TableEntry("", 8, 4, 35, kTextField)};
    three.text_width = 35;
    engine.ReadFieldDefinition(3, three);
  }

  frame::JobCostArea area;
  frame::Frame f;
  TestProgram program;
  ScreenEngine engine;
};

TEST_F(ScreenEngineTest, StartsAndValueColumnsFollowTheTable) {
  EXPECT_EQ(engine.Field(1, 2).start, 2);
  EXPECT_EQ(engine.Field(1, 3).start, 4);
  EXPECT_EQ(engine.Field(1, 4).start, 14);
  EXPECT_EQ(engine.Field(1, 2).value_column, 10 + 3 + 3);
  EXPECT_EQ(engine.Field(2, 1).start, 1);
  EXPECT_EQ(engine.Field(2, 2).start, 5);
  EXPECT_EQ(engine.Field(2, 1).value_column, 10);
}

// A table that comes placed keeps its positions; one that does not is
// placed by the engine. Each screen text is as wide as its table says.
TEST_F(ScreenEngineTest, TablesLoadFromTheirSource) {
  ScreenTable one, two, three;
  one.fields = {TableEntry("KEY", 5, 10, 2, kTextField, 0)};
  one.text_width = 40;
  two.fields = {TableEntry("", 6, 12, 4, kTextField)};
  two.fields[0].start = 9;
  two.fields[0].value_column = 30;
  two.placed = true;
  two.text_width = 20;
  three.text_width = 0;
  engine.LoadFieldTables(BuiltInTables({one, two, three}));
  EXPECT_EQ(engine.FieldCount(1), 2);
  EXPECT_EQ(engine.Field(1, 2).start, 2);
  EXPECT_EQ(engine.Field(1, 2).value_column, 16);
  EXPECT_EQ(engine.Field(2, 1).start, 9);
  EXPECT_EQ(engine.Field(2, 1).value_column, 30);
  EXPECT_EQ(engine.FieldCount(3), 0);
  EXPECT_EQ(engine.Text(1), std::string(40, ' '));
  EXPECT_EQ(engine.Text(2), std::string(20, ' '));
}

struct NumberCase {
  double value;
  const char* shown;
  double kept;
};

class NumberDisplay : public ScreenEngineTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberDisplay, RoundsToCentsAndStandsLeftJustified) {
  const NumberCase& c = GetParam();
  engine.FieldNumber(1, 4) = c.value;
  engine.FormatFieldForDisplay(1, 4);
  EXPECT_EQ(engine.FieldText(1, 4), c.shown);
  EXPECT_DOUBLE_EQ(engine.FieldNumber(1, 4), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberDisplay,
                         ::testing::Values(NumberCase{0.0004, "0       ", 0},
                                           NumberCase{-12.5, "-12.5   ", -12.5},
                                           NumberCase{12.345, "12.35   ", 12.35},
                                           NumberCase{123456789.5, "12345678", 123456789.5}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(ScreenEngineTest, KeyFromTheFirstFilledField) {
  engine.Text(1).replace(3, 4, "ACME");
  engine.LoadFieldValues();
  EXPECT_EQ(engine.BuildKeyFromFields(), 3);
  EXPECT_EQ(f.KeyNumber, 1);
  EXPECT_EQ(f.KeyBuffer.substr(0, 4), "ACME");
  engine.Text(1).assign(30, ' ');
  engine.Text(1).replace(13, 1, "5");
  engine.LoadFieldValues();
  EXPECT_EQ(engine.BuildKeyFromFields(), 4);
  EXPECT_EQ(f.KeyNumber, kNoKey);
}

// A zoom result spills only into an account's second part, and wholly.
TEST_F(ScreenEngineTest, ZoomResultSpillsOnlyIntoAnAccountsSecondPart) {
  engine.screen = 2;
  engine.field = 1;
  engine.TakeZoomResult("12345");
  EXPECT_EQ(engine.FieldText(2, 1), "1234");
  EXPECT_EQ(engine.FieldText(2, 2), "5   ");
  EXPECT_EQ(engine.field, 2);
  engine.field = 3;
  engine.Text(2).assign(60, ' ');
  engine.TakeZoomResult(std::string(34, 'X'));
  EXPECT_EQ(engine.FieldText(2, 3), std::string(30, 'X'));
  EXPECT_EQ(engine.FieldText(2, 4), std::string(11, ' '));
  EXPECT_EQ(engine.field, 3);
}

// Leaving a wide field puts back the cells it covered, characters and
// colours as they were.
TEST_F(ScreenEngineTest, CoveredCellsComeBackExactly) {
  engine.screen = 2;
  for (int c = 36; c <= 49; ++c) {
    RtSetColours(c % 16, (c / 3) % 8);
    RtPrintAt(5, c, std::string(1, static_cast<char>('a' + c - 36)));
  }
  std::vector<int> before;
  for (int c = 36; c <= 49; ++c) before.push_back(RtScreenFn(5, c, 1));
  const std::string chars = Cells(5, 36, 49);
  engine.field = 3;
  engine.SaveMarkerCells();
  engine.SetFieldText(2, 3, std::string(30, 'Z'));
  engine.HighlightField(true);
  EXPECT_EQ(Cells(5, 36, 49), std::string(14, 'Z'));
  engine.FieldLeft = 3;
  engine.UnhighlightField();
  engine.RestoreMarkerCells();
  EXPECT_EQ(Cells(5, 36, 49), chars);
  for (int c = 36; c <= 49; ++c) EXPECT_EQ(RtScreenFn(5, c, 1), before[c - 36]) << c;
  EXPECT_EQ(Cells(5, 20, 35), std::string(16, 'Z'));
}

// The numeric-key switch follows the field the key is read for.
TEST_F(ScreenEngineTest, NumericKeySwitchIsSetForEachField) {
  std::vector<float> seen;
  std::vector<std::string> keys = {"\t", "\t", area.common.KeyFirstField, "\x1b"};
  size_t next = 0;
  engine.read_key = [&] {
    seen.push_back(f.GetKeySwitchA);
    f.GetKeySwitchC = 0;
    f.KeyAnswer = next < keys.size() ? keys[next++] : "\x1b";
  };
  engine.screen = 1;
  engine.EditFields();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], 0);  // KEY
  EXPECT_EQ(seen[1], 0);  // NAME
  EXPECT_EQ(seen[2], 1);  // AMOUNT
  EXPECT_EQ(seen[3], 0);  // KEY again
}

// On a screen other than 1 the action keys change the action but draw no
// bar over the screen.
TEST_F(ScreenEngineTest, ActionBarIsDrawnOnlyOnScreen1) {
  std::vector<std::string> keys = {std::string(1, '\0') + char(68), "\x1b"};  // F10, Esc
  size_t next = 0;
  engine.read_key = [&] {
    f.GetKeySwitchC = 0;
    f.KeyAnswer = keys[next++];
  };
  engine.screen = 3;
  const std::string row8 = Cells(8, 1, 80);
  engine.EditFields();
  EXPECT_EQ(Cells(8, 1, 80), row8);
  EXPECT_EQ(engine.Text(1)[0], 'A');
}

TEST_F(ScreenEngineTest, TypingReplacesAFieldFromItsFirstPosition) {
  engine.Text(1).replace(3, 10, "OLD VALUE ");
  std::vector<std::string> keys = {"\t", "N", "E", "W", "\x1b"};
  size_t next = 0;
  engine.read_key = [&] {
    f.GetKeySwitchC = 0;
    f.KeyAnswer = keys[next++];
  };
  engine.EditFields();
  EXPECT_EQ(engine.FieldText(1, 3), "NEW       ");
}

// Keys without a meaning in a field (Ctrl+Right, F11, Ctrl+C) are refused
// with the warning and never put a byte into the field.
TEST_F(ScreenEngineTest, KeysWithoutAMeaningAreNotTyped) {
  std::vector<std::string> keys = {"\t", "N", std::string("\0t", 2), std::string("\0\x85", 2),
                                   "\x03", "E", "\x1b"};
  size_t next = 0;
  engine.read_key = [&] {
    f.GetKeySwitchC = 0;
    f.KeyAnswer = keys[next++];
  };
  const long beeps = rt::BeepCount();
  engine.EditFields();
  EXPECT_EQ(engine.FieldText(1, 3), "NE        ");
  EXPECT_EQ(rt::BeepCount() - beeps, 3);
}

// Values given by the program are the ones typing, loading and clearing
// work on.
TEST_F(ScreenEngineTest, WorksOnTheValuesTheProgramGives) {
  ScreenTexts given;
  ScreenEngine other(f, program);
  other.UseFieldValues(given);
  ScreenTable one;
  one.fields = {TableEntry("KEY", 5, 10, 2, kTextField, 0), TableEntry("AMOUNT", 7, 10, 8, kDoubleField)};
  one.text_width = 12;
  other.ReadFieldDefinition(1, one);
  EXPECT_EQ(given.Text(1), std::string(12, ' '));
  std::vector<std::string> keys = {"A", "B", "7", "\x1b"};
  size_t next = 0;
  other.read_key = [&] {
    f.GetKeySwitchC = 0;
    f.KeyAnswer = keys[next++];
  };
  other.EditFields();
  other.LoadFieldValues();
  EXPECT_EQ(given.Text(1).substr(1, 3), "AB7");
  EXPECT_EQ(given.FieldString(1, 2), "AB");
  EXPECT_DOUBLE_EQ(given.FieldNumber(1, 3), 7);
}

TEST_F(ScreenEngineTest, NothingIsDrawnPastColumn80) {
  RtSetColours(7, 0);
  RtClearScreen();
  ScreenEngine::PrintClipped(10, 75, "0123456789");
  EXPECT_EQ(Cells(10, 75, 80), "012345");
  ScreenEngine::PrintClipped(11, 81, "X");
  EXPECT_EQ(Cells(11, 1, 80), std::string(80, ' '));
}

TEST(TextValueTest, ReadsTheLeadingNumber) {
  EXPECT_DOUBLE_EQ(TextValue("  1500.5   "), 1500.5);
  EXPECT_DOUBLE_EQ(TextValue("-12"), -12);
  EXPECT_DOUBLE_EQ(TextValue("           "), 0);
  EXPECT_DOUBLE_EQ(TextValue("ABC"), 0);
}

}  // namespace
}  // namespace screen
