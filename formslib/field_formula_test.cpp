#include "formslib/field_formula.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace forms {
namespace {

// A set whose names are [A], [B], [QTY] and, at 40 and 41 (the codes of
// "(" and ")"), [V40] and [V41].
class FieldFormulaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int s = 1; s <= 2; ++s) {
      auto& names = area.FormulaVarName[static_cast<size_t>(s)];
      names[1] = "[a]";
      names[2] = "[ B ]";
      names[3] = "[qty]";
      for (size_t i = 4; i <= 41; ++i) names[i] = "[V" + std::to_string(i) + "]";
      ResetFormulaSet(area, s);
    }
  }
  void Values(double a, double b, double qty) {
    area.FormulaVarValue[1][1] = a;
    area.FormulaVarValue[1][2] = b;
    area.FormulaVarValue[1][3] = qty;
  }
  FormsCommon area;
};

TEST_F(FieldFormulaTest, ResetNormalisesTheNamesAndKeepsThem) {
  EXPECT_EQ(area.FormulaVarName[1][1], "[A]");
  EXPECT_EQ(area.FormulaVarName[2][2], "[B]");
  EXPECT_EQ(area.FormConstCount[1], 1);
  EXPECT_EQ(area.FormulaVarName[1][42], "");
}

TEST_F(FieldFormulaTest, CodesAndErrors) {
  struct Case {
    const char* text;
    int error;
    const char* code;  // nullptr: the code stays as it was ("")
  };
  const std::vector<Case> cases = {
      {"[qty] * 2", 0, "v003*c002"},
      {"-[A]", 0, "c001-v001"},
      {"([A]+[B])*2", 0, "v001+v002ppt001*c002"},
      {"[V40]*([V41])", 0, "v041ppv040*t001"},
      {"", 1, nullptr},
      {"   ", 1, nullptr},
      {"([A]", 2, nullptr},
      {"[A]()", 3, nullptr},
      {"[A]+#", 4, "v001+?23"},
      {"A+[B]", 4, "?41+?5B?42?5D"},
      {"[A]+[Z]", 5, "v001+?5B?5A?5D"},
      {"[A]+[B", 5, "v001+?5B?42"},
      {"[A]]", 4, "v001?5D"},
  };
  for (const Case& c : cases) {
    ResetFormulaSet(area, 1);
    int error = -1;
    CompileFieldFormula(area, 1, c.text, 1, error);
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(area.FormulaCode[1][1], c.code ? c.code : "") << c.text;
  }
}

TEST_F(FieldFormulaTest, Evaluations) {
  struct Case {
    const char* text;
    double result;
    int error;
  };
  Values(5, 7, 3);
  for (const Case& c : {Case{"[qty] * 2", 6, 0}, Case{"-[A]", -5, 0}, Case{"([A]+[B])*2", 24, 0},
                        Case{"[A]-[B]*[QTY]", -16, 0}, Case{"[A]/0", 0, 3}, Case{"[A]/([B]-[B])", 0, 3},
                        Case{"((([A])))", 5, 0}, Case{"[A]*-[B]", 0, 2}}) {
    ResetFormulaSet(area, 1);
    Values(5, 7, 3);
    int error = -1;
    CompileFieldFormula(area, 1, c.text, 2, error);
    ASSERT_EQ(error, 0) << c.text;
    double result = -1;
    EvaluateFieldFormula(area, 1, 2, result, error);
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(result, c.result) << c.text;
  }
}

TEST_F(FieldFormulaTest, TheSetsKeepTheirOwnTables) {
  int error = -1;
  CompileFieldFormula(area, 2, "[A]+10", 1, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(area.FormConstCount[2], 2);
  EXPECT_EQ(area.FormConstCount[1], 1);
  area.FormulaVarValue[2][1] = 1;
  area.FormulaVarValue[1][1] = 100;
  double result = 0;
  EvaluateFieldFormula(area, 2, 1, result, error);
  EXPECT_EQ(result, 11);
  EXPECT_EQ(area.FormulaCode[1][1], "");
}

TEST_F(FieldFormulaTest, TheHundredthNumberOfASetIsError7) {
  int error = -1;
  for (int n = 1; n <= 99; ++n) {
    CompileFieldFormula(area, 1, std::to_string(n), 1 + n % 30, error);
    ASSERT_EQ(error, 0) << n;
  }
  CompileFieldFormula(area, 1, "[A]+1", 1, error);
  EXPECT_EQ(error, 7);
  EXPECT_EQ(area.FormulaCode[1][1], "v001+?31");
}

std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '(') + "[A]" + std::string(static_cast<size_t>(depth), ')'); }

TEST_F(FieldFormulaTest, TheSplitStopsBeforeTheFiftyFirstGroup) {
  int error = -1;
  CompileFieldFormula(area, 1, Nested(49), 1, error);
  EXPECT_EQ(error, 0);
  area.FormulaCode[1][1].clear();
  CompileFieldFormula(area, 1, Nested(50), 1, error);
  EXPECT_EQ(error, 6);
  EXPECT_EQ(area.FormulaCode[1][1], "");
  // 51 parts and an unclosed "(" left of them: the split stops at the
  // 51st part, before it would meet the "(".
  std::string many = "(";
  for (int i = 0; i < 51; ++i) many += "([A])+";
  many += "0";
  CompileFieldFormula(area, 1, many, 1, error);
  EXPECT_EQ(error, 6);
  EXPECT_EQ(area.FormulaCode[1][1], "");
}

TEST_F(FieldFormulaTest, SetsAndNumbersOutsideTheTablesChangeNothing) {
  const FormsCommon before = area;
  for (const auto& [set, number] : {std::pair{0, 1}, std::pair{3, 1}, std::pair{1, 0}, std::pair{1, 31}}) {
    int error = -1;
    CompileFieldFormula(area, set, "[A]+1", number, error);
    EXPECT_EQ(error, 1) << set << " " << number;
    double result = 9;
    EvaluateFieldFormula(area, set, number, result, error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(result, 0);
  }
  EXPECT_EQ(area.Save(), before.Save());
}

}  // namespace
}  // namespace forms
