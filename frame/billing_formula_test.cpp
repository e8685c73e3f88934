#include "frame/billing_formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "frame/runtime_error.h"
#include "runtime/test_case_name.h"

namespace formula {

namespace {

// A, B, C, LX1 are variables 1-4 with 7, 3, 2 and 10.
frame::BillingFormulaTables PreparedTables() {
  frame::BillingFormulaTables tables;
  ResetFormulas(tables);
  int error = -1;
  SetFormulaVariable("A", 7, error, tables);
  SetFormulaVariable("B", 3, error, tables);
  SetFormulaVariable("C", 2, error, tables);
  SetFormulaVariable("LX1", 10, error, tables);
  EXPECT_EQ(error, 0);
  return tables;
}

// Formula 5 holds "v003" (the value of C, 2) before each case, so that a
// compile error that leaves the code alone shows in the result.
constexpr int kFormula = 5;
constexpr const char* kPriorCode = "v003";

struct FormulaCase {
  std::string text;
  std::optional<std::string> code;  // nullopt: not compared
  int compile_error;
  double result;
  int evaluate_error;
};

std::string Nested(int depth) { return std::string(depth, '(') + "A" + std::string(depth, ')'); }

std::string Joined(int parts) {
  std::string text = "A";
  for (int i = 1; i < parts; ++i) text += "+(A)";
  return text;
}

class BillingFormulaCaseTest : public testing::TestWithParam<FormulaCase> {};

TEST_P(BillingFormulaCaseTest, CompilesAndEvaluates) {
  const FormulaCase& c = GetParam();
  frame::BillingFormulaTables tables = PreparedTables();
  tables.BillingFormulaCode[kFormula] = kPriorCode;
  int error = -1;
  CompileFormula(c.text, kFormula, error, tables);
  EXPECT_EQ(error, c.compile_error);
  if (c.code) {
    EXPECT_EQ(tables.BillingFormulaCode[kFormula], *c.code);
  }
  double result = -1;
  EvaluateFormula(kFormula, result, error, tables);
  EXPECT_EQ(error, c.evaluate_error);
  EXPECT_DOUBLE_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BillingFormulaCaseTest,
    testing::Values(
        // Precedence, left to right, parentheses.
        FormulaCase{"A+B", "v001+v002", 0, 10, 0},
        FormulaCase{"A-B*C", "v001-v002*v003", 0, 1, 0},
        FormulaCase{"A/B/C", "v001/v002/v003", 0, 7.0 / 3.0 / 2.0, 0},
        FormulaCase{"7-3-2", "c002-c003-c004", 0, 2, 0},
        FormulaCase{"(A+B)*2", "v001+v002ppt001*c002", 0, 20, 0},
        FormulaCase{"A*(B+C)-LX1/2", "v002+v003ppv001*t001-v004/c002", 0, 30, 0},
        FormulaCase{"((A))", "v001ppt001ppt002", 0, 7, 0},
        FormulaCase{"(A+B)*(B+C)", "v002+v003ppv001+v002ppt002*t001", 0, 50, 0},
        FormulaCase{Nested(49), std::nullopt, 0, 7, 0},
        FormulaCase{Joined(50), std::nullopt, 0, 350, 0},
        // Unary minus.
        FormulaCase{"-A", "c001-v001", 0, -7, 0},
        FormulaCase{"-A*B+C", "c001-v001*v002+v003", 0, -19, 0},
        FormulaCase{"A*(-B)", "c001-v002ppv001*t001", 0, -21, 0},
        FormulaCase{"-(A+B)", "v001+v002ppc001-t001", 0, -10, 0},
        // Names and blanks.
        FormulaCase{"a + lx1", "v001+v004", 0, 17, 0},
        FormulaCase{" L X 1 * 2 ", "v004*c002", 0, 20, 0},
        // Constants.
        FormulaCase{"1.5", "c002", 0, 1.5, 0},
        FormulaCase{".5", "c002", 0, 0.5, 0},
        FormulaCase{"1.2.3", "c002", 0, 1.2, 0},
        FormulaCase{".", "c002", 0, 0, 0},
        FormulaCase{"007*A", "c002*v001", 0, 49, 0},
        // Compile errors that leave the code as it was.
        FormulaCase{"", kPriorCode, 1, 2, 0},
        FormulaCase{"   ", kPriorCode, 1, 2, 0},
        FormulaCase{"(A", kPriorCode, 2, 2, 0},
        FormulaCase{")(A", kPriorCode, 2, 2, 0},
        FormulaCase{"A()", kPriorCode, 3, 2, 0},
        FormulaCase{Nested(50), kPriorCode, 6, 2, 0},
        FormulaCase{Joined(51), kPriorCode, 6, 2, 0},
        // Compile errors that store the code converted so far.
        FormulaCase{"A+#", "v001+?23", 4, 7, 2},
        FormulaCase{")", "?29", 4, 0, 2},
        FormulaCase{"A+)", "v001+?29", 4, 7, 2},
        FormulaCase{"-#", "c001-?23", 4, 0, 2},
        FormulaCase{"(A+#)*2", "v001+?23ppt001*?32", 4, 7, 2},
        FormulaCase{"A+X", "v001+?58", 5, 7, 2},
        FormulaCase{"A B", "?41?42", 5, 0, 2},
        FormulaCase{"A)", "?41?29", 5, 0, 2},
        FormulaCase{"(B)+A(C)", "v003ppv002ppt002+?41t001", 5, 3, 2},
        // Malformed formulas refused when evaluated.
        FormulaCase{"A*-B", "v001*-v002", 0, 0, 2},
        FormulaCase{"A+-B", "v001+-v002", 0, 7, 2},
        FormulaCase{"--A", "c001--v001", 0, 0, 2},
        FormulaCase{"+A", "+v001", 0, 0, 2},
        FormulaCase{"A+", "v001+", 0, 7, 2},
        FormulaCase{"A*", "v001*", 0, 0, 2},
        FormulaCase{"(A+)*2", "v001+ppt001*c002", 0, 7, 2},
        FormulaCase{"(-)", "c001-ppt001", 0, 0, 2},
        FormulaCase{"2(A)", "v001ppc002t001", 0, 0, 2},
        FormulaCase{"(A)B", "v001ppt001v002", 0, 0, 2},
        FormulaCase{"C+2(A)", "v001ppv003+c002t001", 0, 2, 2},
        // Division by zero.
        FormulaCase{"A/0", "v001/c002", 0, 0, 3},
        FormulaCase{"B+A/(B-B)", "v002-v002ppv002+v001/t001", 0, 0, 3}),
    [](const testing::TestParamInfo<FormulaCase>& info) { return rt::TestCaseName(info.index, info.param.text); });

TEST(BillingFormulaTest, ResetEmptiesEveryTable) {
  frame::BillingFormulaTables tables = PreparedTables();
  int error = -1;
  CompileFormula("A+2", 1, error, tables);
  ResetFormulas(tables);
  for (int k = 1; k <= 50; ++k) {
    EXPECT_EQ(tables.BillingFormulaCode[k], "");
    EXPECT_EQ(tables.BillingVarName[k], "");
    EXPECT_EQ(tables.BillingVarValue[k], 0);
  }
  for (int k = 1; k <= 100; ++k) EXPECT_EQ(tables.BillingConst[k], 0);
  EXPECT_EQ(tables.FormulaConstCount, 1);
}

TEST(BillingFormulaTest, VariablesAreNormalisedAndReplaced) {
  frame::BillingFormulaTables tables;
  ResetFormulas(tables);
  int error = -1;
  SetFormulaVariable(" lx 1 ", 4, error, tables);
  EXPECT_EQ(error, 0);
  SetFormulaVariable("LX1", 5, error, tables);
  EXPECT_EQ(error, 0);
  SetFormulaVariable("Q#", 6, error, tables);
  EXPECT_EQ(tables.BillingVarName[1], "LX1");
  EXPECT_EQ(tables.BillingVarValue[1], 5);
  EXPECT_EQ(tables.BillingVarName[2], "Q#");
  EXPECT_EQ(tables.BillingVarName[3], "");

  SetFormulaVariable("", 7, error, tables);
  EXPECT_EQ(error, 2);
  SetFormulaVariable("   ", 7, error, tables);
  EXPECT_EQ(error, 2);
  EXPECT_EQ(tables.BillingVarName[3], "");
  EXPECT_EQ(tables.BillingVarValue[3], 0);
}

TEST(BillingFormulaTest, FullNameTableRefusesANewName) {
  frame::BillingFormulaTables tables;
  ResetFormulas(tables);
  int error = -1;
  for (int k = 1; k <= 50; ++k) SetFormulaVariable("N" + std::to_string(k), k, error, tables);
  EXPECT_EQ(error, 0);
  SetFormulaVariable("N51", 51, error, tables);
  EXPECT_EQ(error, 1);
  SetFormulaVariable("N50", 500, error, tables);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(tables.BillingVarValue[50], 500);
}

TEST(BillingFormulaTest, NinetyNineConstantsFitAfterAReset) {
  frame::BillingFormulaTables tables = PreparedTables();
  int error = -1;
  for (int i = 0; i < 9; ++i) {
    CompileFormula("1+2+3+4+5+6+7+8+9+10+11", 1 + i, error, tables);
    EXPECT_EQ(error, 0);
  }
  EXPECT_EQ(tables.FormulaConstCount, 100);
  EXPECT_EQ(tables.BillingConst[1], 0);
  EXPECT_EQ(tables.BillingConst[100], 11);
  double result = -1;
  EvaluateFormula(9, result, error, tables);
  EXPECT_EQ(result, 66);

  CompileFormula("A+5", 10, error, tables);
  EXPECT_EQ(error, 7);
  EXPECT_EQ(tables.BillingFormulaCode[10], "v001+?35");
  EXPECT_EQ(tables.FormulaConstCount, 101);
  CompileFormula("3", 11, error, tables);
  EXPECT_EQ(error, 7);
  EXPECT_EQ(tables.FormulaConstCount, 102);

  ResetFormulas(tables);
  SetFormulaVariable("A", 1, error, tables);
  CompileFormula("A+5", 10, error, tables);
  EXPECT_EQ(error, 0);
}

TEST(BillingFormulaTest, CompilingAgainAddsItsConstantsAgain) {
  frame::BillingFormulaTables tables = PreparedTables();
  int error = -1;
  CompileFormula("A*2", 1, error, tables);
  CompileFormula("A*2", 1, error, tables);
  EXPECT_EQ(tables.BillingFormulaCode[1], "v001*c003");
  EXPECT_EQ(tables.FormulaConstCount, 3);
}

TEST(BillingFormulaTest, FormulaNumbersOutsideTheTable) {
  frame::BillingFormulaTables tables = PreparedTables();
  int error = -1;
  for (int number : {0, 51, -1}) {
    try {
      CompileFormula("A+2", number, error, tables);
      ADD_FAILURE() << number;
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.code, 9);
    }
  }
  EXPECT_EQ(tables.FormulaConstCount, 1);
  EXPECT_EQ(tables.BillingFormulaCode[0], "");

  double result = -1;
  EvaluateFormula(51, result, error, tables);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(result, 0);
  EvaluateFormula(50, result, error, tables);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(result, 0);
  try {
    EvaluateFormula(-1, result, error, tables);
    ADD_FAILURE();
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.code, 9);
  }
}

int RuntimeErrorOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const rt::RuntimeError& e) {
    return e.code;
  }
  return 0;
}

TEST(BillingFormulaTest, NothingNotFiniteIsStoredOrReturned) {
  frame::BillingFormulaTables tables = PreparedTables();
  int error = -1;
  double result = -1;
  SetFormulaVariable("BIG", 1e200, error, tables);
  SetFormulaVariable("TINY", 1e-200, error, tables);

  EXPECT_EQ(RuntimeErrorOf([&] { SetFormulaVariable("A", INFINITY, error, tables); }), 6);
  EXPECT_EQ(RuntimeErrorOf([&] { SetFormulaVariable("A", NAN, error, tables); }), 6);
  EXPECT_EQ(tables.BillingVarValue[1], 7);

  EXPECT_EQ(RuntimeErrorOf([&] { CompileFormula(std::string(400, '9'), 1, error, tables); }), 6);
  EXPECT_EQ(tables.BillingFormulaCode[1], "");
  CompileFormula("." + std::string(400, '0') + "1", 1, error, tables);
  EXPECT_EQ(error, 0);
  EvaluateFormula(1, result, error, tables);
  EXPECT_EQ(result, 0);

  for (const char* text : {"BIG*BIG", "BIG/TINY", "BIG*BIG-BIG*BIG", "0-BIG*BIG"}) {
    CompileFormula(text, 2, error, tables);
    ASSERT_EQ(error, 0);
    result = -1;
    EXPECT_EQ(RuntimeErrorOf([&] { EvaluateFormula(2, result, error, tables); }), 6) << text;
    EXPECT_EQ(result, 0) << text;
  }

  tables.BillingVarValue[1] = NAN;  // as a damaged hand-over could carry it
  CompileFormula("A*0", 3, error, tables);
  EXPECT_EQ(RuntimeErrorOf([&] { EvaluateFormula(3, result, error, tables); }), 6);
}

TEST(BillingFormulaTest, ConstantCountOfTablesNeverReset) {
  frame::BillingFormulaTables tables = PreparedTables();
  int error = -1;
  tables.FormulaConstCount = 0;
  EXPECT_EQ(RuntimeErrorOf([&] { CompileFormula("2", 1, error, tables); }), 9);
  EXPECT_EQ(tables.BillingConst[1], 0);
  tables.FormulaConstCount = 32767;
  EXPECT_EQ(RuntimeErrorOf([&] { CompileFormula("2", 1, error, tables); }), 6);
  EXPECT_EQ(tables.FormulaConstCount, 32767);
}

// Stored codes that no compile makes, as a damaged hand-over could carry them.
TEST(BillingFormulaTest, DamagedCodeIsMalformed) {
  frame::BillingFormulaTables tables = PreparedTables();
  struct Damaged {
    std::string code;
    double result;
    int error;
  };
  // 50 group values can be kept; a 51st is error 4.
  std::string groups_51 = "v001";
  for (int i = 0; i < 50; ++i) groups_51 += "ppt001";
  std::string groups_52 = groups_51 + "ppv001";
  const Damaged cases[] = {
      {"v051", 0, 2},          {"c101", 0, 2},       {"v000", 0, 2},          {"t001", 0, 2},
      {"v001ppt002", 0, 2},    {"v01", 0, 2},        {"x", 0, 2},             {"v001p", 0, 2},
      {"v001+pp", 7, 2},       {"ppv001", 0, 2},     {"v001pppv001", 0, 2},   {"?4", 0, 2},
      {"v001+v002?", 7, 2},   {groups_51, 7, 0},    {groups_52, 7, 4},
  };
  for (const Damaged& d : cases) {
    tables.BillingFormulaCode[1] = d.code;
    int error = -1;
    double result = -1;
    EvaluateFormula(1, result, error, tables);
    EXPECT_EQ(error, d.error) << d.code;
    EXPECT_EQ(result, d.result) << d.code;
  }
}

}  // namespace

}  // namespace formula
