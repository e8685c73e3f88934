/*
 * Checks the key helpers of the editors: the extra exit key list, the Alt key table, the
 * first-character comparison and the shared one-byte places. The list outlives a test, so the
 * fixture empties it after each one. The index, found and result arguments start at values that
 * differ from the expected ones, so a call that writes nothing fails.
 */
#include "formslib/edit_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/rt.h"

namespace forms {
namespace {

// The CHR(0) is built with a count because a plain "\0" literal would convert to an empty string.
std::string Extended(int scan_code) { return std::string(1, '\0') + static_cast<char>(scan_code); }

class ExitKeys : public ::testing::Test {
 protected:
  void TearDown() override { AddExitKey(""); }
  static int Index(const std::string& key) {
    int index = -1;
    ExitKeyIndex(key, index);
    return index;
  }
};

TEST_F(ExitKeys, AnEmptyListKnowsNoKey) {
  for (const std::string& key : {std::string("\r"), std::string("A"), Extended(59), std::string()}) {
    EXPECT_EQ(Index(key), 0);
  }
}

TEST_F(ExitKeys, EntriesCountFromOneAndDropFromTheEnd) {
  AddExitKey(Extended(63));
  AddExitKey("X");
  AddExitKey(Extended(73));
  EXPECT_EQ(Index(Extended(63)), 1);
  EXPECT_EQ(Index("X"), 2);
  EXPECT_EQ(Index(Extended(73)), 3);
  EXPECT_EQ(Index(Extended(64)), 0);
  DropExitKeys(1);
  EXPECT_EQ(Index(Extended(73)), 0);
  EXPECT_EQ(Index("X"), 2);
  // Two entries are left here, so asking for five removes both and the next key appended becomes
  // number 1 again.
  DropExitKeys(5);
  EXPECT_EQ(Index(Extended(63)), 0);
  AddExitKey("Y");
  EXPECT_EQ(Index("Y"), 1);
  AddExitKey("");
  EXPECT_EQ(Index("Y"), 0);
}

TEST(AltKeys, TheTableGivesItsCharacters) {
  const struct {
    int scan;
    std::string expected;
  } cases[] = {{16, "Q"}, {25, "P"}, {30, "A"}, {38, "L"}, {44, "Z"}, {50, "M"}, {120, "1"}, {129, "0"}};
  for (const auto& c : cases) {
    std::string key = Extended(c.scan);
    int found = 0;
    AltKeyChar(key, found);
    EXPECT_EQ(found, 1) << c.scan;
    EXPECT_EQ(key, c.expected) << c.scan;
  }
  for (const std::string& other : {Extended(26), Extended(51), Extended(72), std::string("a"), std::string("\r")}) {
    std::string key = other;
    int found = 1;
    AltKeyChar(key, found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(key, other);
  }
}

TEST(SameInitials, FirstCharactersCompareCaseBlind) {
  const struct {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {{"select", "SELECTED", -1}, {"A", "b", 0}, {"", "", -1}, {"", "x", 0}, {"N", "NEITHER", -1}};
  for (const auto& c : cases) {
    int result = 5;
    SameInitial(c.a, c.b, result);
    EXPECT_EQ(result, c.expected) << c.a << " " << c.b;
  }
}

TEST(SharedBytes, PlacesHoldOneByteEach) {
  // The neighbouring place is filled first, so the last check can show that writes to 450 changed
  // one byte only.
  RtSharedPutText(451, 1, "\x07");
  EXPECT_EQ(SharedByte450(1), 1);
  std::string byte;
  RtSharedGetText(450, 1, byte);
  EXPECT_EQ(byte, "\x01");
  EXPECT_EQ(SharedByte450(-1), 1);
  EXPECT_EQ(SharedByte450(0), 0);
  EXPECT_EQ(SharedByte450(-1), 0);
  // 300 is above 255: it comes back unwritten, and the next read still gives the 0 stored before.
  EXPECT_EQ(SharedByte450(300), 300);
  EXPECT_EQ(SharedByte450(-1), 0);
  EXPECT_EQ(SharedByte449(255), 255);
  EXPECT_EQ(SharedByte449(-1), 255);
  EXPECT_EQ(SharedByte450(-1), 0);
  RtSharedGetText(451, 1, byte);
  EXPECT_EQ(byte, "\x07");
}

}  // namespace
}  // namespace forms
