#include "screenlib/key_line.h"

#include <gtest/gtest.h>

#include <string>

#include "screenlib/boxes.h"
#include "screenlib/boxes_test_support.h"

namespace screen {

namespace {

std::string Rep(char ch, int count) { return std::string(static_cast<std::size_t>(count), ch); }

TEST(FormatKeyTextTest, SeparatorsAndArrowCodes) {
  struct Case {
    const char* text;
    std::string shown;
  };
  const Case cases[] = {
      {"Enter=Select|Esc=Cancel|~U~D", "Enter=Select \xB3 Esc=Cancel \xB3 \x18\x19"},
      {"~L~R~H~V", "\x1B\x1A\x1D\x12"},
      {"a~xb", "a~xb"},
      {"~u", "~u"},  // the codes are upper-case letters only
      {"End~", "End"},
      {"~~U", "~~U"},  // "~" takes the next character, here the second "~"
      {"||", " \xB3  \xB3 "},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string shown = "old";
    FormatKeyText(c.text, shown);
    EXPECT_EQ(shown, c.shown) << c.text;
  }
}

class KeyLineTest : public HeadlessScreenTest {
 protected:
  // A box at (5, 10), 20 wide, with its footer on row 9 and the bottom
  // border on row 10; footer 29 - 10 - 4 = 15 wide, from column 12.
  void DrawBox() {
    RtColourSet4D();
    DrawFrameBox(5, 10, 2, 20, "T");
    RtSetColours(2, 1);  // whatever the caller had: the key line takes the box's
  }
};

TEST_F(KeyLineTest, CentredInTheFooterInReversedColours) {
  DrawBox();
  ShowKeyLine(5, 10, "Esc=Quit");  // " Esc=Quit " is 10 wide: offset 3
  EXPECT_EQ(Cells(9, 10, 29), "\xBA" + Rep(' ', 4) + " Esc=Quit " + Rep(' ', 4) + "\xBA");
  EXPECT_EQ(Attr(9, 12), 0x70);
  EXPECT_EQ(Attr(9, 14), 0x70);
  EXPECT_EQ(Attr(9, 15), 0x07);
  EXPECT_EQ(Attr(9, 24), 0x07);
  EXPECT_EQ(Attr(9, 25), 0x70);
}

TEST_F(KeyLineTest, OverlongTextsKeepTheLeftMarginOrAreCut) {
  struct Case {
    std::string text;
    std::string footer;  // columns 12 to 28
  };
  const Case cases[] = {
      // padded 16 = footer + 1, and 17 = footer + 2: from column 12
      {Rep('a', 14), " " + Rep('a', 14) + "  "},
      {Rep('b', 15), " " + Rep('b', 15) + " "},
      // padded 18 = footer + 3: cut to 13 characters between ">" and "<"
      {Rep('c', 16), "> " + Rep('c', 12) + "<  "},
  };
  for (const Case& c : cases) {
    DrawBox();
    ShowKeyLine(5, 10, c.text);
    EXPECT_EQ(Cells(9, 12, 28), c.footer) << c.text;
  }
}

TEST_F(KeyLineTest, EmptyTextBlanksTheFooter) {
  DrawBox();
  RtPrintAt(9, 12, "old key line");
  ShowKeyLine(5, 10, "");
  EXPECT_EQ(Cells(9, 11, 28), Rep(' ', 18));
  EXPECT_EQ(Attr(9, 12), 0x70);
}

TEST_F(KeyLineTest, NothingWithoutBothCornersOrRoom) {
  RtPrintAt(9, 12, "keep");
  ShowKeyLine(5, 10, "Esc=Quit");  // no box at all
  RtPrintAt(10, 10, "\xC8");
  ShowKeyLine(5, 10, "Esc=Quit");  // no lower-right corner
  RtPrintAt(10, 14, "\xD9");
  ShowKeyLine(5, 10, "Esc=Quit");  // footer 0 wide
  EXPECT_EQ(Cells(9, 10, 20), "  keep     ");

  RtPrintAt(10, 15, "\xBC");
  RtPrintAt(10, 14, " ");
  ShowKeyLine(5, 10, "E");  // footer 1 wide: a single-line corner counts too
  EXPECT_EQ(Cells(9, 12, 15), " E p");
  ShowKeyLine(5, 10, "EE");
  EXPECT_EQ(Cells(9, 12, 15), ">< p");
}

TEST_F(KeyLineTest, Row25Column1CentresAcrossTheScreen) {
  RtSetColours(15, 1);
  RtPrintAt(25, 1, "x");
  ShowKeyLine(25, 1, "F1=Help|Esc=Exit");
  const std::string keys = "F1=Help \xB3 Esc=Exit";  // 18 wide: 31 blanks before
  EXPECT_EQ(Row(25), Rep(' ', 31) + keys + Rep(' ', 31));
  EXPECT_EQ(Attr(25, 40), 0x17);  // bits 0-2 of the colours found at (25, 1)
}

}  // namespace

}  // namespace screen
