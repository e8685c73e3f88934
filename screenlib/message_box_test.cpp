#include "screenlib/message_box.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/rt.h"
#include "screenlib/boxes_test_support.h"

namespace screen {

namespace {

std::string Rep(char ch, int count) { return std::string(static_cast<std::size_t>(count), ch); }

int16_t PopUpState() {
  int16_t value = 0;
  RtSharedGetInt(502, value);
  return value;
}

std::string Screen() {
  std::string image;
  RtSaveScreen(image);
  return image;
}

// A screen of dots with place 502 at 7 before each box. A box opened with
// no keys left in the script is caught at its key wait (ScriptEnded), so
// the test reads the box as it stands.
class MessageBoxTest : public HeadlessScreenTest {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("message_box_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Start(const std::string& script) {
    StartScreen(script, (dir_ / "screen.txt").string());
    for (int row = 1; row <= 25; ++row) RtPrintAt(row, 1, Rep('.', 80));
    RtSharedPutInt(502, 7);
    before_ = Screen();
  }
  // Shows `message` and stops at its key wait.
  void ShowOpen(const std::string& message) {
    Start("");
    EXPECT_THROW(ErrorBox(message), ScriptEnded);
  }
  std::string Dump() const {
    std::ifstream in(dir_ / "screen.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path dir_;
  std::string before_;
};

TEST_F(MessageBoxTest, OneLineOfTenGivesTheSmallestBox) {
  ShowOpen("0123456789~");
  EXPECT_EQ(PopUpState(), 2);
  // Text width 30, box 33 wide at columns 24-56, rows 11-15.
  EXPECT_EQ(Cells(10, 23, 57), Rep('.', 35));
  EXPECT_EQ(Cells(11, 24, 56), "\xC9" + Rep('\xCD', 31) + "\xBB");
  EXPECT_EQ(Cells(12, 24, 56), "\xBA 0123456789" + Rep(' ', 20) + "\xBA");
  EXPECT_EQ(Cells(13, 24, 56), "\xCC" + Rep('\xCD', 31) + "\xB9");
  EXPECT_EQ(Cells(14, 24, 56), "\xBA" + Rep(' ', 9) + " Esc=Continue " + Rep(' ', 8) + "\xBA");
  EXPECT_EQ(Cells(15, 24, 56), "\xC8" + Rep('\xCD', 31) + "\xBC");
  EXPECT_EQ(Attr(12, 30), 0x70);
  EXPECT_EQ(Attr(14, 33), 0x70);
  EXPECT_EQ(Attr(14, 34), 0x07);  // the key line reversed
  EXPECT_EQ(Attr(14, 47), 0x07);
  EXPECT_EQ(Attr(14, 48), 0x70);
  // The shadow: column 23 from row 12, row 16 from column 23 to 55.
  EXPECT_EQ(Attr(11, 23), 0x07);
  for (int row = 12; row <= 16; ++row) EXPECT_EQ(Attr(row, 23), 0x08) << row;
  EXPECT_EQ(Attr(16, 55), 0x08);
  EXPECT_EQ(Attr(16, 56), 0x07);
  EXPECT_EQ(Cells(16, 23, 56), Rep('.', 34));

  const std::string dump = Dump();
  EXPECT_NE(dump.find("║ 0123456789"), std::string::npos) << dump;
  EXPECT_NE(dump.find(" Esc=Continue "), std::string::npos) << dump;
}

TEST_F(MessageBoxTest, TildesEndLinesAndDoubleTildesGiveEmptyLines) {
  ShowOpen("Unable to open Btrieve file:~~  C:\\SUITE\\DATA\\ARCUST~~  Btrieve error number 12~not shown");
  // Five lines: rows 9 (top) to 17 (bottom), text from column 26.
  EXPECT_EQ(Cells(9, 24, 24), "\xC9");
  EXPECT_EQ(Cells(10, 26, 55), "Unable to open Btrieve file:  ");
  EXPECT_EQ(Cells(11, 25, 56), Rep(' ', 31) + "\xBA");
  EXPECT_EQ(Cells(12, 26, 55), "  C:\\SUITE\\DATA\\ARCUST" + Rep(' ', 8));
  EXPECT_EQ(Cells(13, 26, 55), Rep(' ', 30));
  EXPECT_EQ(Cells(14, 26, 55), "  Btrieve error number 12" + Rep(' ', 5));
  EXPECT_EQ(Cells(15, 24, 24), "\xCC");
  EXPECT_EQ(Cells(17, 24, 56), "\xC8" + Rep('\xCD', 31) + "\xBC");
  EXPECT_EQ(Row(18).find("not shown"), std::string::npos);
}

TEST_F(MessageBoxTest, HalvesOfThePositionGoToTheEvenNumber) {
  // Two lines (top 14 - 3.5) and a line of 30 (width 31, left 39 - 15.5).
  ShowOpen(Rep('x', 30) + "~y~");
  EXPECT_EQ(Cells(10, 23, 23), "\xC9");
  EXPECT_EQ(Cells(10, 56, 56), "\xBB");
  EXPECT_EQ(Cells(11, 25, 54), Rep('x', 30));
  EXPECT_EQ(Cells(15, 23, 23), "\xC8");
}

TEST_F(MessageBoxTest, NoTildeGivesABoxWithoutTextRows) {
  ShowOpen("nothing to show");  // top 14 - 2.5: the half goes down to 12
  EXPECT_EQ(Cells(12, 24, 56), "\xC9" + Rep('\xCD', 31) + "\xBB");
  EXPECT_EQ(Cells(13, 24, 24), "\xCC");
  EXPECT_EQ(Cells(14, 34, 47), " Esc=Continue ");
  EXPECT_EQ(Cells(15, 24, 24), "\xC8");
}

TEST_F(MessageBoxTest, TooWideOrTooTallIsCutToTheScreen) {
  ShowOpen(Rep('w', 100) + "~");
  EXPECT_EQ(Cells(11, 1, 80), "\xC9" + Rep('\xCD', 77) + "\xBB.");
  EXPECT_EQ(Cells(12, 1, 80), "\xBA " + Rep('w', 76) + "\xBA.");

  std::string tall;
  for (int i = 1; i <= 30; ++i) tall += "line " + std::to_string(i) + "~";
  ShowOpen(tall);
  EXPECT_EQ(Cells(1, 24, 24), "\xC9");
  EXPECT_EQ(Cells(2, 26, 31), "line 1");
  EXPECT_EQ(Cells(22, 26, 32), "line 21");
  EXPECT_EQ(Cells(23, 24, 24), "\xCC");
  EXPECT_EQ(Cells(24, 34, 47), " Esc=Continue ");
  EXPECT_EQ(Cells(25, 24, 56), "\xC8" + Rep('\xCD', 31) + "\xBC");
}

TEST_F(MessageBoxTest, OnlyEscClosesItAndEveryOtherKeyBeeps) {
  Start("a<Enter><F1><Alt-A><Esc>z");
  const long beeps = rt::BeepCount();
  ErrorBox("Your network printer is not responding~");
  EXPECT_EQ(rt::BeepCount(), beeps + 5);
  EXPECT_EQ(Screen(), before_);
  EXPECT_EQ(PopUpState(), 7);
  std::string key;
  RtExt15(key);
  EXPECT_EQ(key, "z");  // the keys after Esc are left for the program
}

TEST_F(MessageBoxTest, EmptyMessageTouchesNothing) {
  Start("");
  const long beeps = rt::BeepCount();
  ErrorBox("");
  EXPECT_EQ(rt::BeepCount(), beeps);
  EXPECT_EQ(Screen(), before_);
  EXPECT_EQ(PopUpState(), 7);
}

}  // namespace

}  // namespace screen
