/*
 * Runs both editors on a headless screen with scripted keys and checks results, exit codes, beeps
 * and screen cells. A helper starts the screen, calls the editor and counts the beeps of that call
 * alone. A script that ends without an exit key stops the text editor in the middle of an edit,
 * which lets a test look at the field as it is drawn during editing.
 */
#include "formslib/field_editors.h"

#include <gtest/gtest.h>

#include <string>

#include "formslib/edit_keys.h"
#include "runtime/rt.h"
#include "screenlib/boxes_test_support.h"

namespace forms {
namespace {

// One run of FieldEntry at (5, 10) over a cell in white on blue.
struct TextRun {
  std::string result;
  int entered = 0;
  int exit = 0;
  long beeps = 0;
  // True when the keys ran out before the field ended; `result` and `entered` then hold no answer
  // of the editor.
  bool script_ended = false;
};

class FieldEditorTest : public screen::HeadlessScreenTest {
 protected:
  static constexpr int kRow = 5;
  static constexpr int kColumn = 10;

  // The field's cells are painted 15 on 1 first, because the editor takes its colours from the
  // cell where it stands: 0x1F at rest and 0x71 while editing.
  TextRun Text(const std::string& keys, int width, int length, int type, const std::string& initial,
               std::string mode = "!", const std::string& empty_text = "") {
    StartScreen(keys);
    RtSetColours(15, 1);
    RtPrintAt(kRow, kColumn, "          ");
    mode_ = mode;
    return Again(width, length, type, initial, empty_text);
  }

  // Goes on with the same screen and keys (mode "+" resumes).
  TextRun Again(int width, int length, int type, const std::string& initial, const std::string& empty_text = "") {
    TextRun run;
    // The beep counter runs on across calls, so only the difference belongs to this run.
    const long before = rt::BeepCount();
    try {
      FieldEntry(kRow, kColumn, width, length, type, initial, run.result, run.entered, 7, run.exit, mode_,
                 empty_text);
    } catch (const ScriptEnded&) {
      // Caught here so that the screen can still be examined in its editing state.
      run.script_ended = true;
    }
    run.beeps = rt::BeepCount() - before;
    return run;
  }

  // Kept between Text and Again because FieldEntry changes it to "+" itself.
  std::string mode_;
};

TEST_F(FieldEditorTest, TypesSevenAndEightFillWithZerosOrStayBlank) {
  const struct {
    const char* keys;
    int type;
    const char* initial;
    const char* expected;
  } cases[] = {
      {"<Enter>", 7, "12", "00012"},     {"<Del><Del><Enter>", 7, "12", "00000"},
      {"<Del><Del><Enter>", 8, "12", "     "}, {"7<Enter>", 7, "00123", "00007"},
      {"<Enter>", 0, "ab", "ab   "},     {"x<Enter>", 7, "00123", "00123"},
  };
  // In the last case x is refused and does not count as the first key, so "00123" survives; 7 is
  // accepted and replaces it, giving "00007".
  for (const auto& c : cases) {
    const TextRun run = Text(c.keys, 5, 5, c.type, c.initial);
    EXPECT_EQ(run.result, c.expected) << c.keys << " " << c.initial;
    EXPECT_EQ(run.exit, exit_code::kEnter);
  }
}

TEST_F(FieldEditorTest, AnEmptiedFieldShowsTheEmptyText) {
  const TextRun run = Text("<Del><Del><Enter>", 5, 5, 8, "12", "!", "NONE");
  EXPECT_EQ(run.result, "     ");
  // The first empty cell is position 1, so the entered length is 1 - 1 = 0.
  EXPECT_EQ(run.entered, 0);
  EXPECT_EQ(Cells(kRow, kColumn, kColumn + 4), "NONE ");
  EXPECT_EQ(Attr(kRow, kColumn), 0x1F);
}

TEST_F(FieldEditorTest, TheFirstKeyReplacesAndEmptyCellsShowWhileEditing) {
  // Without an exit key the script ends in mid edit, before the empty cells turn into blanks and
  // zeros.
  const TextRun run = Text("7", 5, 5, 7, "00123");
  EXPECT_TRUE(run.script_ended);
  EXPECT_EQ(Cells(kRow, kColumn, kColumn + 4), "7\xB1\xB1\xB1\xB1");
  EXPECT_EQ(Attr(kRow, kColumn), 0x71);
}

TEST_F(FieldEditorTest, ANegativeLengthEndsWithTheLastPosition) {
  const TextRun one = Text("X", 1, -1, 0, "");
  EXPECT_FALSE(one.script_ended);
  EXPECT_EQ(one.exit, exit_code::kEnter);
  EXPECT_EQ(one.result, "X");
  // A full field has no empty cell, which gives -1 and not the length 1.
  EXPECT_EQ(one.entered, -1);
  const TextRun three = Text("abc", 3, -3, 0, "");
  EXPECT_EQ(three.result, "abc");
}

TEST_F(FieldEditorTest, ExitKeysGiveTheirCodes) {
  const struct {
    const char* keys;
    const char* mode;
    int exit;
  } cases[] = {{"<Esc>", "!", 1},  {"<Up>", "!", 2},    {"<Left>", "!", 2}, {"<Down>", "!", 3},
               {"<Right>", "!", 3}, {"<F2>", "@", 12},  {"<F10>", "@", 20}, {"<F2><Enter>", "!", 255},
               {"<F5>", "@", 15}};
  for (const auto& c : cases) {
    EXPECT_EQ(Text(c.keys, 5, 5, 0, "abc", c.mode).exit, c.exit) << c.keys << " " << c.mode;
  }
  // In mode "!" F2 goes on to the editing keys, which refuse it with one beep, and Enter then ends
  // the field.
  EXPECT_EQ(Text("<F2><Enter>", 5, 5, 0, "abc", "!").beeps, 1);
}

TEST_F(FieldEditorTest, AnExtraExitKeyGivesOneHundredPlusItsNumber) {
  AddExitKey("Q");
  // Hex 49 is 73, the scan code of PgUp. As the second entry it gives 102.
  AddExitKey(std::string(1, '\0') + '\x49');
  EXPECT_EQ(Text("<PgUp>", 5, 5, 0, "abc").exit, 102);
  // An exit key is matched before typing, so Q ends the field and is not stored.
  EXPECT_EQ(Text("Q", 5, 5, 0, "abc").exit, 101);
  // This fixture does not empty the shared list, and a Q left in it would end fields in later
  // tests.
  AddExitKey("");
}

TEST_F(FieldEditorTest, AFunctionKeyInModeEmptyKeepsTheEditForModePlus) {
  // Ctrl+End goes to position 4, and d and e fill 4 and 5. F3 has scan code 61, so the exit code
  // is 12 + 61 - 60 = 13.
  TextRun run = Text("<Ctrl-End>de<F3>f<Enter>", 5, 5, 0, "abc", "");
  EXPECT_EQ(run.exit, 13);
  EXPECT_EQ(mode_, "+");
  // The new initial text is ignored on resuming. The f left in the script meets a last position
  // already typed and is refused, hence the one beep.
  run = Again(5, 5, 0, "zzz");
  EXPECT_EQ(run.exit, exit_code::kEnter);
  EXPECT_EQ(run.result, "abcde");
  EXPECT_EQ(run.beeps, 1);
}

TEST_F(FieldEditorTest, EditingKeys) {
  const struct {
    const char* keys;
    const char* initial;
    const char* expected;
    long beeps;
  } cases[] = {
      {"<Ctrl-Right><Ins>X<Enter>", "ABC", "AXBC ", 0},
      {"<Ctrl-Right>X<Enter>", "ABC", "AXC  ", 0},
      {"<Del><Enter>", "ABC", "BC   ", 0},
      {"<Backspace><Enter>", "ABC", "ABC  ", 1},
      {"<Ctrl-End><Backspace><Enter>", "ABC", "AB   ", 0},
      {"<Ctrl-End><Ctrl-End><Enter>", "ABC", "ABC  ", 1},
      {"<Ctrl-Home><Ctrl-Left><Enter>", "ABC", "ABC  ", 2},
      {"<Ctrl-End><Ctrl-Right><Enter>", "ABC", "ABC  ", 1},
      {"<Ctrl-End><Backspace><Enter>", "ABCDE", "ABCD ", 0},
      {"<Home><PgDn><#177><Enter>", "ABC", "ABC  ", 3},
      {"<Ctrl-End>XY<Enter>", "ABCD", "ABCDX", 1},
  };
  // Some counts need tracing: a second Ctrl+End beeps as the cursor already stands on position 4,
  // and so does Ctrl+Right there, with an empty cell ahead. In "ABCD" X takes the last position
  // and Y is refused. Code 177 is the empty-cell mark, which cannot be typed.
  for (const auto& c : cases) {
    const TextRun run = Text(c.keys, 5, 5, 0, c.initial);
    EXPECT_EQ(run.result, c.expected) << c.keys;
    EXPECT_EQ(run.beeps, c.beeps) << c.keys;
  }
}

TEST_F(FieldEditorTest, ANarrowFieldScrollsBetweenArrowsAndBars) {
  TextRun run = Text("", 5, 10, 0, "ABCDEFGHIJ");
  EXPECT_TRUE(run.script_ended);
  // The literal is split because a hex escape would otherwise take the letters A to F that follow
  // as further digits.
  EXPECT_EQ(Cells(kRow, kColumn - 2, kColumn + 6), " \xB3" "ABCDE\xB3\x1A");
  run = Text("<Ctrl-End>", 5, 10, 0, "ABCDEFGHIJ");
  // The cursor on position 10 of a five-column view gives offset 5: FGHIJ is shown, with an arrow
  // on the left and none on the right.
  EXPECT_EQ(Cells(kRow, kColumn - 2, kColumn + 6), "\x1B\xB3" "FGHIJ\xB3 ");
  run = Text("<Ins>", 5, 10, 0, "ABCDEFGHIJ");
  EXPECT_EQ(Cells(kRow, kColumn - 2, kColumn + 6), " \xBA" "ABCDE\xBA\x1A");
  run = Text("<Enter>", 5, 10, 0, "ABCDEFGHIJ");
  EXPECT_EQ(run.result, "ABCDEFGHIJ");
  // After the end the view is back at the first five characters, and blanks replace the arrows and
  // bars.
  EXPECT_EQ(Cells(kRow, kColumn - 2, kColumn + 6), "  ABCDE  ");
}

// One run of NumberEntry at (5, 10).
class NumberEditorTest : public screen::HeadlessScreenTest {
 protected:
  double Number(const std::string& keys, const std::string& mask, double initial, int& exit, long& beeps) {
    StartScreen(keys);
    const long before = rt::BeepCount();
    // A start value that no case produces, so it shows whether NumberEntry wrote the result at
    // all.
    double result = -12345;
    NumberEntry(5, 10, mask, initial, result, exit, 3);
    beeps = rt::BeepCount() - before;
    return result;
  }
};

TEST_F(NumberEditorTest, DigitsEnterFromTheRightAndTheFractionFromTheLeft) {
  const struct {
    const char* keys;
    const char* mask;
    double initial;
    double expected;
    const char* shown;
    long beeps;
  } cases[] = {
      {"<Enter>", "###,###.##", 1234.5, 1234.5, "  1,234.50", 0},
      {"12<Enter>", "###,###.##", 1234.5, 12, "     12.00", 0},
      {"1234567<Enter>", "###,###.##", 0, 12345, " 12,345.00", 2},
      {"12.345<Enter>", "###,###.##", 0, 12.35, "     12.35", 0},
      {"12<Backspace>3<Enter>", "###,###.##", 0, 13, "     13.00", 0},
      {"5.7<Backspace><Backspace><Backspace>9<Enter>", "####.##", 0, 9, "   9.00", 0},
      {"5-<Enter>", "####.##", 0, -5, "  -5.00", 0},
      {"5--+<Enter>", "####.##", 0, 5, "   5.00", 1},
      {"5+<Enter>", "####.##", 0, 5, "   5.00", 1},
      {"7.<Enter>", "####", 0, 7, "   7", 1},
      {"x<Esc>", "####", 8, 8, "   8", 1},
  };
  // Beeps come from digits beyond the capacity (two of 1234567), a second minus, a plus on a
  // positive number, a point without fraction places and a letter. The case of 5.7 steps back over
  // both fraction places, then removes the 5, before 9 is typed.
  for (const auto& c : cases) {
    int exit = 0;
    long beeps = 0;
    EXPECT_DOUBLE_EQ(Number(c.keys, c.mask, c.initial, exit, beeps), c.expected) << c.keys;
    // A mask of ten characters covers columns 10 to 19, hence 9 plus its size.
    EXPECT_EQ(Cells(5, 10, 9 + static_cast<int>(std::string(c.mask).size())), c.shown) << c.keys;
    EXPECT_EQ(beeps, c.beeps) << c.keys;
  }
}

TEST_F(NumberEditorTest, ExitCodesAndAnEmptyMask) {
  int exit = 0;
  long beeps = 0;
  Number("<Esc>", "###", 1, exit, beeps);
  EXPECT_EQ(exit, exit_code::kEsc);
  Number("<Down>", "###", 1, exit, beeps);
  EXPECT_EQ(exit, exit_code::kForward);
  // The script holds no keys, so this also shows that an empty mask returns without reading one.
  EXPECT_DOUBLE_EQ(Number("", "", 1, exit, beeps), -12345);
  EXPECT_EQ(exit, exit_code::kEnter);
}

TEST(ParseAndZeroFill, Table) {
  const struct {
    const char* text;
    double value;
  } parses[] = {{"  1,234.50", 1234.5}, {"-5.00", -5}, {"abc", 0}, {"", 0}, {"12-3", 12}, {"$ 7.", 7}};
  // "12-3" stops at the inner minus and gives 12, while the comma in "1,234.50" is dropped before
  // reading.
  for (const auto& c : parses) {
    double value = 99;
    ParseNumber(c.text, value);
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
  const struct {
    const char* text;
    int n;
    const char* filled;
  } fills[] = {{"12   ", 5, "00012"}, {"0", 5, "00000"}, {"-42", 4, "0042"}, {"123456", 3, "456"}, {"  ", 2, "00"},
               {"9 ", 2, "09"}};
  // "123456" cut to three keeps its last digits, 456, and blanks count as 0.
  for (const auto& c : fills) EXPECT_EQ(ZeroFill(c.text, c.n), c.filled) << c.text;
}

}  // namespace
}  // namespace forms
