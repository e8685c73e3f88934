#include "screenlib/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "runtime/test_case_name.h"

namespace screen {

namespace {

// In the expected texts a "~" stands for one blank.
std::string Blanks(std::string text) {
  for (char& c : text) {
    if (c == '~') c = ' ';
  }
  return text;
}

struct TextCase {
  double value;
  const char* text;
};

// The first character is the sign place: a minus, or a blank for zero and positive values. A
// fraction has no zero before its point and no trailing zeros. The cut follows the adding of
// 0.000001: 0.1234599 becomes 0.1234609 and gives .12346, while 0.123456 becomes 0.123457 and
// still gives .12345. A tiny negative value keeps its minus as "-0", but -0.0 gets the blank.
TEST(NumberFormatTest, DoubleToStringCutsFiveDecimals) {
  const TextCase cases[] = {
      {12, "~12"},
      {0.5, "~.5"},
      {-1234.505, "-1234.505"},
      {2.675, "~2.675"},  // stored slightly below 2.675
      {0.000003, "~0"},
      {-0.000003, "-0"},
      {0.0000156, "~.00001"},
      {0, "~0"},
      {-0.0, "~0"},
      {1.999999, "~2"},
      {0.1234599, "~.12346"},  // the 0.000001 carries it over, no rounding
      {0.12345, "~.12345"},
      {0.123456, "~.12345"},  // cut, where rounding would give .12346
      {-7.25, "-7.25"},
      {123456789012345678.0, "~123456789012345680"},
      {1e300, "~1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160"},
      {std::numeric_limits<double>::infinity(), "~?"},
      {-std::numeric_limits<double>::infinity(), "-?"},
      {std::nan(""), "~?"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so the value is printed to tell which row
  // failed.
  for (const TextCase& c : cases) EXPECT_EQ(DoubleToString(c.value), Blanks(c.text)) << c.value;
}

// Counting starts after the first point and runs to the end of the mask: in "#.#x#.#" one "#"
// before the "x" and two after it make 3, and the second point is passed over.
TEST(NumberFormatTest, CountMaskDecimals) {
  EXPECT_EQ(CountMaskDecimals("###,###,###,###.##"), 2);
  EXPECT_EQ(CountMaskDecimals("###"), 0);
  EXPECT_EQ(CountMaskDecimals("#.#x#.#"), 3);
  EXPECT_EQ(CountMaskDecimals(""), 0);
}

struct MaskCase {
  const char* mask;
  double value;
  const char* output;  // nullptr: the mask itself
};

class FormatNumberTest : public testing::TestWithParam<MaskCase> {};

TEST_P(FormatNumberTest, FillsTheMask) {
  const MaskCase& c = GetParam();
  // The output starts filled, so a call that appended to it or left it untouched would fail.
  std::string output = "stale";
  FormatNumber(c.value, c.mask, output);
  EXPECT_EQ(output, c.output ? Blanks(c.output) : std::string(c.mask));
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatNumberTest,
    testing::Values(
        MaskCase{"###,###.##", 1234.5, "~~1,234.50"},
        MaskCase{"###,###.##", -1234.5, "~-1,234.50"},
        MaskCase{"###,###.##", 1234.505, "~~1,234.51"},
        MaskCase{"###,###.##", 0, "~~~~~~~.00"},
        MaskCase{"###,###.##", -0.0, "~~~~~~~.00"},
        MaskCase{"###,###.##", 0.3, "~~~~~~~.30"},
        MaskCase{"###,###.##", -0.5, "~~~~~~-.50"},
        MaskCase{"###,###.##", 99999.99, "~99,999.99"},
        MaskCase{"###,###.##", 999999.99, nullptr},
        MaskCase{"###,###.##", 99999.995, nullptr},  // rounds up to 100,000.00
        MaskCase{"###,###.##", -99999.99, "-99,999.99"},
        MaskCase{"###,###.##", -999999.99, nullptr},
        // Rounding half away from zero, also where the stored value lies just below.
        MaskCase{"###.##", 0.005, "~~~.01"},
        MaskCase{"###.##", -0.005, "~~-.01"},
        MaskCase{"###.##", 0.004999, "~~~.01"},  // within 0.000001 below the half
        MaskCase{"###.##", 0.004998, "~~~.00"},
        MaskCase{"###.##", 2.675, "~~2.68"},
        MaskCase{"###.##", -2.675, "~-2.68"},
        MaskCase{"###.##", 1.005, "~~1.01"},
        MaskCase{"###.##", 0.125, "~~~.13"},
        MaskCase{"###.##", -0.125, "~~-.13"},
        MaskCase{"###", 0.5, "~~1"},
        MaskCase{"###", -0.5, "~-1"},
        MaskCase{"###", 0.4999995, "~~1"},  // within 0.000001 below the half
        MaskCase{"###", 0.499998, "~~0"},
        // No decimals in the mask.
        MaskCase{"###", 99, "~99"},
        MaskCase{"###", 999, nullptr},
        MaskCase{"###", 0.3, "~~0"},
        MaskCase{"###", -0.3, "~-0"},
        MaskCase{"###", -12, "-12"},
        MaskCase{"###", -123, nullptr},
        MaskCase{"#,###", -234, "~-234"},
        MaskCase{"#,###", -1234, nullptr},
        MaskCase{"##,###", 1234, "~1,234"},
        MaskCase{"##,###", 234, "~~~234"},
        // Masks without integer positions, more than five decimals, other characters.
        MaskCase{".##", 0.5, nullptr},
        MaskCase{"##.#######", 1.123456789, "~1.12345~~"},  // cut after five decimals
        MaskCase{"$###.## CR", 12.5, "~~12.50~CR"},  // "$" is a separator
        MaskCase{"", 5, ""},
        // Large values: 19 integer digits at the most.
        MaskCase{"#####################", 1e18, "~~1000000000000000000"},
        MaskCase{"#####################", -1e18, "~-1000000000000000000"},
        MaskCase{"######################", 1e19, nullptr},
        // Values that are not finite.
        MaskCase{"###,###.##", kInfinity, nullptr},
        MaskCase{"###,###.##", -kInfinity, nullptr},
        MaskCase{"###,###.##", std::nan(""), nullptr}),
    [](const testing::TestParamInfo<MaskCase>& info) {
      // A stream prints six significant digits by default, so 99999.99 and 99999.995 both read
      // 100000 with the same mask. The index is passed along because such cases need something
      // else to tell them apart.
      std::ostringstream value;
      value << info.param.value;
      return rt::TestCaseName(info.index, value.str() + " " + info.param.mask);
    });

TEST(NumberFormatTest, FillNumberMaskPlacesBothParts) {
  // The same string serves all the calls, so each one must also replace what the call before it
  // left.
  std::string output;
  FillNumberMask("                -234", "50000", "###,###.###", output);
  EXPECT_EQ(output, "   -234.500");
  FillNumberMask("               12345", "00000", "#,###", output);
  EXPECT_EQ(output, "#,###");
  FillNumberMask("                  12", "5", ".###", output);
  EXPECT_EQ(output, ".5  ");
  FillNumberMask("", "", "", output);
  EXPECT_EQ(output, "");
  // A mask of more than 20 integer positions takes all of the integer text.
  FillNumberMask("                  12", "00000", "######################", output);
  EXPECT_EQ(output, "                    12");
}

}  // namespace

}  // namespace screen
