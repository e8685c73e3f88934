/*
 * Checks the decoder in two ways: through DecodeUtf8 and IsUtf8 on whole strings, and through Feed
 * a byte at a time. The table covers the edges of the accepted ranges, and its count of used bytes
 * fixes where a caller resumes after malformed input.
 */
#include "runtime/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace rt {
namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  bool ok;
  char32_t cp;
  std::size_t used;  // bytes consumed: a malformed start and the byte that shows it
};

// E0 80 80 uses 2 bytes, because the first 80 is out of range but still a continuation byte; E9
// followed by "x" uses 1, because "x" may begin a character.
const Utf8Case kCases[] = {
    {"Ascii", "A", true, U'A', 1},
    {"TwoBytes", "\xC3\xA9", true, U'é', 2},
    {"ThreeBytes", "\xE2\x95\x94", true, U'╔', 3},
    {"FourBytes", "\xF0\x9F\x98\x80", true, 0x1F600, 4},
    {"LastCodePoint", "\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
    {"OverlongZero", "\xC0\x80", false, 0, 1},
    {"OverlongSlash", "\xC1\xAF", false, 0, 1},
    {"OverlongThree", "\xE0\x80\x80", false, 0, 2},
    {"OverlongFour", "\xF0\x80\x80\x80", false, 0, 2},
    {"Surrogate", "\xED\xA0\x80", false, 0, 2},
    {"AboveUnicode", "\xF4\x90\x80\x80", false, 0, 2},
    {"NeverALead", "\xFF", false, 0, 1},
    {"StrayContinuation", "\x80", false, 0, 1},
    {"LatinOneByte", "\xE9x", false, 0, 1},
    {"CutOffBeforeAscii", "\xC3x", false, 0, 1},
    {"CutOffAtEnd", "\xE2\x95", false, 0, 2},
};

class Utf8Decode : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, TakesOnlyTheShortestForm) {
  const Utf8Case& c = GetParam();
  std::size_t i = 0;
  char32_t cp = 0;
  EXPECT_EQ(DecodeUtf8(c.bytes, i, cp), c.ok);
  // On failure cp is not set, so it is compared only for good input.
  if (c.ok) {
    EXPECT_EQ(cp, c.cp);
  }
  EXPECT_EQ(i, c.used);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, ByteAtATimeAByteThatBreaksACharacterStartsAnew) {
  Utf8Decoder d;
  EXPECT_EQ(d.Feed(0xC3), Utf8Decoder::Step::kMore);
  EXPECT_EQ(d.Feed('x'), Utf8Decoder::Step::kMalformed);
  EXPECT_TRUE(d.byte_starts_anew());
  // The malformed step has cleared the pending character, so the same byte now decodes by itself.
  EXPECT_EQ(d.Feed('x'), Utf8Decoder::Step::kCharacter);
  EXPECT_EQ(d.character(), U'x');
}

TEST(Utf8, WholeTexts) {
  EXPECT_TRUE(IsUtf8("plain \xC3\xA9 text"));
  EXPECT_FALSE(IsUtf8("\xC8"));
  EXPECT_FALSE(IsUtf8("a\xC0\x80"));
}

}  // namespace
}  // namespace rt
