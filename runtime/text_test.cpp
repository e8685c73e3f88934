/*
 * Checks the number and blank-trimming helpers at their edges: range ends, values that cannot be
 * cast, overlong digit runs and blank runs around the eight-byte step.
 */
#include "runtime/text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace rt {
namespace {

TEST(WholeNumberOf, OnlyFiniteWholeRealsWithinTheRangeAreCast) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value;
    std::optional<long long> expected;
  };
  // The range is 0 to 40 with both ends included, so 40 passes and 41 does not.
  const Case cases[] = {{0, 0},          {5, 5},           {-5, std::nullopt}, {40, 40},
                        {41, std::nullopt}, {17.5, std::nullopt}, {1e10, std::nullopt},
                        {1e300, std::nullopt}, {-1e300, std::nullopt}, {inf, std::nullopt},
                        {-inf, std::nullopt}, {nan, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(WholeNumberOf(c.value, 0, 40), c.expected) << c.value;
  // 9.3e18 lies above the largest long long, about 9.22e18, so it must be refused before the cast,
  // which would be undefined.
  EXPECT_EQ(WholeNumberOf(9.3e18, std::numeric_limits<long long>::min(),
                          std::numeric_limits<long long>::max()),
            std::nullopt);
}

TEST(WholeNumberOfText, OnlyASignAndDecimalDigits) {
  struct Case {
    const char* text;
    std::optional<long long> expected;
  };
  // Twenty nines exceed the 18-digit limit and are refused before any arithmetic; the long run of
  // zeros is stripped first, leaving 17.
  const Case cases[] = {{"17", 17},           {"-17", -17},          {"+17", 17},
                        {"0017", 17},         {"0", 0},              {"32767", 32767},
                        {"32768", std::nullopt}, {"-32769", std::nullopt}, {"17.0", std::nullopt},
                        {"0x11", std::nullopt}, {"1e3", std::nullopt},  {"nan", std::nullopt},
                        {"inf", std::nullopt},  {"", std::nullopt},     {"-", std::nullopt},
                        {" 17", std::nullopt},  {"99999999999999999999", std::nullopt},
                        {"000000000000000000000000017", 17}};
  for (const Case& c : cases) EXPECT_EQ(WholeNumberOfText(c.text, -32768, 32767), c.expected) << c.text;
}

// Blanks are dropped from the end only, however many there are and
// wherever the last other character stands.
TEST(TrimRight, DropsTheTrailingBlanksOnly) {
  // Lengths up to 20 mix whole steps of eight with single blanks. For text 3 and blanks 9 there
  // are 13 characters: one step leaves 5, one single blank leaves the 4 to keep.
  for (size_t text = 0; text <= 20; ++text) {
    for (size_t blanks = 0; blanks <= 20; ++blanks) {
      const std::string kept = std::string(text, ' ') + (text > 0 ? "x" : "");
      EXPECT_EQ(TrimRight(kept + std::string(blanks, ' ')), kept) << text << " " << blanks;
    }
  }
  EXPECT_EQ(TrimRight("a b\tc  "), "a b\tc");
  // The explicit length of 10 carries the view past the zero character, which must be kept as it
  // is no blank.
  EXPECT_EQ(TrimRight(std::string_view("a\0        ", 10)), std::string("a\0", 2));
}

}  // namespace
}  // namespace rt
