/*
 * Draws boxes on a headless screen and reads the cells back as characters and attribute bytes. The
 * fixture clears the screen to grey on black before each test, so once a test has set the box
 * colours, 07h marks a cell that neither box nor shadow has touched. The last two tests cover the
 * cell routines.
 */
#include "screenlib/boxes.h"

#include <gtest/gtest.h>

#include <string>

#include "screenlib/boxes_test_support.h"

namespace screen {

namespace {

// The low four bits are the foreground and the high four the background: a shadow is 8 on 0, a box
// under RtColourSet4D 0 on 7.
constexpr int kShadow = 0x08;
constexpr int kBox = 0x70;

// Parentheses select the count-and-character constructor. `count` must not be negative, as the
// cast would turn it into a huge size.
std::string Rep(char ch, int count) { return std::string(static_cast<std::size_t>(count), ch); }

class BoxesTest : public HeadlessScreenTest {};

TEST_F(BoxesTest, TitleInTheTopBorderAndAFooter) {
  RtColourSet4D();
  DrawFrameBox(5, 10, 2, 20, "PICK");
  EXPECT_EQ(Cells(5, 10, 29), "\xC9 PICK " + Rep('\xCD', 12) + "\xBB");
  EXPECT_EQ(Cells(6, 10, 29), "\xBA" + Rep(' ', 18) + "\xBA");
  EXPECT_EQ(Cells(7, 10, 29), "\xBA" + Rep(' ', 18) + "\xBA");
  EXPECT_EQ(Cells(8, 10, 29), "\xCC" + Rep('\xCD', 18) + "\xB9");
  EXPECT_EQ(Cells(9, 10, 29), "\xBA" + Rep(' ', 18) + "\xBA");
  EXPECT_EQ(Cells(10, 10, 29), "\xC8" + Rep('\xCD', 18) + "\xBC");
  EXPECT_EQ(Cells(11, 10, 29), Rep(' ', 20));  // n + 4 rows, no more
  EXPECT_EQ(Attr(5, 10), kBox);
  EXPECT_EQ(Attr(10, 29), kBox);
}

// The shadow is the box moved one column left and one row down: rows 5-10 and columns 10-29 become
// rows 6-11 and columns 9-28, seen only where they leave the box.
TEST_F(BoxesTest, ShadowFallsLeftAndBelow) {
  RtColourSet4D();
  RtPrintAt(8, 9, "x");  // a shadow keeps the characters under it
  DrawFrameBox(5, 10, 2, 20, "PICK");
  EXPECT_EQ(Attr(5, 9), 0x07);  // not beside the top border
  for (int row = 6; row <= 10; ++row) EXPECT_EQ(Attr(row, 9), kShadow) << row;
  EXPECT_EQ(RtScreenFn(8, 9, 0), 'x');
  for (int column = 9; column <= 28; ++column) EXPECT_EQ(Attr(11, column), kShadow) << column;
  EXPECT_EQ(Attr(11, 29), 0x07);
  EXPECT_EQ(Attr(6, 30), 0x07);  // nothing on the right
  RtPrintAt(1, 1, "a");
  EXPECT_EQ(Attr(1, 1), kBox);  // the caller's colours come back
}

TEST_F(BoxesTest, FooterWithoutTitleWhenTopIsNegative) {
  DrawFrameBox(-3, 4, 1, 10, "");
  EXPECT_EQ(Cells(3, 4, 13), "\xC9" + Rep('\xCD', 8) + "\xBB");
  EXPECT_EQ(Cells(5, 4, 13), "\xCC" + Rep('\xCD', 8) + "\xB9");
  EXPECT_EQ(Cells(7, 4, 13), "\xC8" + Rep('\xCD', 8) + "\xBC");
}

TEST_F(BoxesTest, NoFooterWithoutTitleAndPositiveTop) {
  DrawFrameBox(3, 4, 1, 10, "");
  EXPECT_EQ(Cells(4, 4, 13), "\xBA" + Rep(' ', 8) + "\xBA");
  EXPECT_EQ(Cells(5, 4, 13), "\xC8" + Rep('\xCD', 8) + "\xBC");
}

TEST_F(BoxesTest, NegativeLeftPutsTheTitleInItsOwnRow) {
  DrawFrameBox(2, -30, 1, 12, "LIST");
  EXPECT_EQ(Cells(2, 30, 41), "\xC9" + Rep('\xCD', 10) + "\xBB");
  EXPECT_EQ(Cells(3, 30, 41), "\xBA   LIST   \xBA");
  EXPECT_EQ(Cells(4, 30, 41), "\xCC" + Rep('\xCD', 10) + "\xB9");
  EXPECT_EQ(Cells(5, 30, 41), "\xBA" + Rep(' ', 10) + "\xBA");
  EXPECT_EQ(Cells(6, 30, 41), "\xC8" + Rep('\xCD', 10) + "\xBC");
  EXPECT_EQ(Attr(7, 29), kShadow);
}

// Width 8 leaves six cells between the corners: the leading blank and five letters, so the closing
// blank is cut too.
TEST_F(BoxesTest, ALongTitleLeavesTheCorners) {
  DrawFrameBox(1, 2, 0, 8, "ABCDEFGHIJ");
  EXPECT_EQ(Cells(1, 2, 9), "\xC9 ABCDE\xBB");
}

TEST_F(BoxesTest, ColumnOneHasNoLeftShadowAndRow25NoLowerShadow) {
  DrawFrameBox(1, 1, 2, 80, "");  // the print front end's title box
  EXPECT_EQ(Cells(1, 1, 80), "\xC9" + Rep('\xCD', 78) + "\xBB");
  EXPECT_EQ(Cells(4, 1, 80), "\xC8" + Rep('\xCD', 78) + "\xBC");
  for (int column = 1; column <= 79; ++column) EXPECT_EQ(Attr(5, column), kShadow) << column;
  EXPECT_EQ(Attr(5, 80), 0x07);

  // Clearing removes the first box and its shadow. The second is drawn in 7 on 0, so 07h along row
  // 25 shows a border without shadow.
  RtSetColours(7, 0);
  RtClearScreen();
  DrawFrameBox(21, 5, 3, 10, "");
  EXPECT_EQ(Cells(25, 5, 14), "\xC8" + Rep('\xCD', 8) + "\xBC");
  EXPECT_EQ(Attr(25, 4), kShadow);
  for (int column = 5; column <= 14; ++column) EXPECT_EQ(Attr(25, column), 0x07) << column;
}

TEST_F(BoxesTest, PrintRowMovesTheRowOn) {
  int row = 7;
  PrintRow(row, 3, "abc");
  PrintRow(row, 3, "de");
  EXPECT_EQ(row, 9);
  EXPECT_EQ(Cells(7, 3, 5), "abc");
  EXPECT_EQ(Cells(8, 3, 4), "de");
}

TEST_F(BoxesTest, ScreenColourSplitsTheAttribute) {
  RtSetColours(14, 1);
  RtPrintAt(2, 2, "a");
  // -1 is no colour, so an output left unset fails the checks.
  int foreground = -1, background = -1;
  GetScreenColour(2, 2, foreground, background);
  EXPECT_EQ(foreground, 14);
  EXPECT_EQ(background, 1);
  RtColourSet46();
  RtPrintAt(2, 3, "b");
  GetScreenColour(2, 3, foreground, background);
  EXPECT_EQ(foreground, 15);
  EXPECT_EQ(background, 4);
}

}  // namespace

}  // namespace screen
