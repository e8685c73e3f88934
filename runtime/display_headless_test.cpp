#include "runtime/display_headless.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rt {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class HeadlessDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("headless_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    screen_ = (dir_ / "screen.txt").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
  std::string screen_;
};

TEST_F(HeadlessDisplayTest, DumpsAtKeyWaitsAndCountsBeeps) {
  HeadlessDisplay display(ScriptKeySource({"x"}), screen_);
  ScreenBuffer screen;
  screen.Clear(0x07);
  screen.Write(1, 1, "\xC9\xCD first", 0x07);
  display.Present(screen, CursorState{}, PresentReason::kUpdate);
  EXPECT_FALSE(std::filesystem::exists(screen_));  // only key waits dump

  display.Present(screen, CursorState{}, PresentReason::kKeyWait);
  display.Beep();
  display.Beep();
  screen.Write(2, 1, "second \x01", 0x07);
  display.Present(screen, CursorState{}, PresentReason::kEnd);

  const std::string dump = ReadFile(screen_);
  EXPECT_EQ(dump.substr(0, dump.find('\n')),
            "╔═ first" + std::string(72, ' '));
  EXPECT_NE(dump.find("second ☺"), std::string::npos);
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 25);

  const std::string log = ReadFile(screen_ + ".log");
  const std::size_t first = log.find("--- screen 1 ---\n");
  const std::size_t second = log.find("--- screen 2 ---\n");
  ASSERT_EQ(first, 0u);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(log.substr(second + 17), dump);
  EXPECT_EQ(log.substr(17, second - 17).find("second"), std::string::npos);
  EXPECT_EQ(ReadFile(screen_ + ".beeps"), "2\n");

  std::string key;
  EXPECT_TRUE(display.ReadKey(key));
  EXPECT_EQ(key, "x");
  EXPECT_FALSE(display.ReadKey(key));
}

}  // namespace
}  // namespace rt
