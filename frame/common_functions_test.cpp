#include "frame/common_functions.h"

#include <gtest/gtest.h>

namespace frame {
namespace {

struct RoundCase {
  double x, m, expected;
};

TEST(RoundAmount, HalvesGoAwayFromZero) {
  const RoundCase cases[] = {
      {2.125, 100, 2.13},   {-2.125, 100, -2.13}, {2.124, 100, 2.12},
      {0, 100, 0},          {0.005, 100, 0.01},   {-0.005, 100, -0.01},
      {1.0005, 1000, 1.001}, {0.123456, 100000, 0.12346},
      // Far beyond any integer type's cents.
      {1e17, 100, 1e17},    {-9.3e20, 100, -9.3e20},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundAmount(c.x, c.m), c.expected) << c.x;
}

TEST(CentreOffset, CountsTheDifferenceEitherWay) {
  EXPECT_EQ(CentreOffset(80, std::string(26, 'x')), 27);
  EXPECT_EQ(CentreOffset(80, std::string(90, 'x')), 5);
  EXPECT_EQ(CentreOffset(80, std::string(79, 'x')), 0);
  EXPECT_EQ(CentreOffset(80, ""), 40);
}

TEST(ZeroPadNumber, LastDigitsWithLeadingZeros) {
  EXPECT_EQ(ZeroPadNumber("7", 2), "07");
  EXPECT_EQ(ZeroPadNumber("40", 2), "40");
  EXPECT_EQ(ZeroPadNumber("12345", 5), "12345");
  EXPECT_EQ(ZeroPadNumber("12345", 3), "345");
  EXPECT_EQ(ZeroPadNumber("0", 10), "0000000000");
  EXPECT_EQ(ZeroPadNumber("5", 11), "10000000005");
}

TEST(NumberText, LeadingBlankForZeroAndAbove) {
  EXPECT_EQ(NumberText(13), " 13");
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(-2), "-2");
}

}  // namespace
}  // namespace frame
