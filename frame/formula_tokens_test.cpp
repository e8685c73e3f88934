#include "frame/formula_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace formula {

namespace {

FormulaToken Operand(FormulaTokenKind kind, int index) { return FormulaToken{kind, 0, index}; }

TEST(FormulaTokensTest, NormalisingUppercasesLettersAndDropsBlanks) {
  EXPECT_EQ(NormaliseFormulaText(" a + lx 1\t*#é"), "A+LX1\t*#é");
  EXPECT_EQ(NormaliseFormulaText("   "), "");
}

TEST(FormulaTokensTest, EveryIndexIsStoredAsDigitsNeverAsACharacter) {
  // Indexes whose character codes are "(", ")", "*", "+", "-", "/" and "p".
  const std::vector<FormulaGroup> groups = {
      {Operand(FormulaTokenKind::kConstant, 40), FormulaToken{FormulaTokenKind::kOperator, '+', 0},
       Operand(FormulaTokenKind::kVariable, 41)},
      {Operand(FormulaTokenKind::kGroupValue, 1), FormulaToken{FormulaTokenKind::kOperator, '*', 0},
       Operand(FormulaTokenKind::kConstant, 100), FormulaToken{FormulaTokenKind::kText, ' ', 0},
       FormulaToken{FormulaTokenKind::kText, '\xff', 0}}};
  const std::string code = EncodeFormulaCode(groups);
  EXPECT_EQ(code, "c040+v041ppt001*c100?20?FF");

  std::vector<FormulaGroup> read(1);
  for (std::size_t pos = 0; pos < code.size();) {
    if (AtStoredSeparator(code, pos)) {
      read.emplace_back();
      pos += 2;
      continue;
    }
    FormulaToken token;
    const std::size_t length = ReadStoredToken(code, pos, token);
    ASSERT_GT(length, 0u) << pos;
    read.back().push_back(token);
    pos += length;
  }
  ASSERT_EQ(read.size(), groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    ASSERT_EQ(read[g].size(), groups[g].size());
    for (std::size_t i = 0; i < groups[g].size(); ++i) {
      EXPECT_EQ(read[g][i].kind, groups[g][i].kind);
      EXPECT_EQ(read[g][i].character, groups[g][i].character);
      EXPECT_EQ(read[g][i].index, groups[g][i].index);
    }
  }
}

TEST(FormulaTokensTest, TextNoEncoderWritesIsNoToken) {
  FormulaToken token;
  for (const char* code : {"", "c", "c01", "c0a1", "x001", "?", "?2", "?2g", "?a0", "p"}) {
    EXPECT_EQ(ReadStoredToken(code, 0, token), 0u) << code;
  }
}

}  // namespace

}  // namespace formula
