#include "formslib/form_preparation.h"

#include <gtest/gtest.h>

#include "formslib/field_formula.h"
#include "formslib/form_loader.h"
#include "formslib/form_stream.h"
#include "formslib/forms_test_support.h"
#include "records/record_fields.h"

namespace forms {
namespace {

using testing::ScriptEnded;

TEST(FormPreparation, PageArithmetic) {
  struct Case {
    int page, header, footer, body, items, filler;
  };
  for (const Case& c : {Case{66, 20, 10, 3, 12, 0}, Case{66, 20, 10, 4, 9, 0}, Case{66, 20, 10, 5, 7, 1},
                        Case{66, 20, 10, 0, 0, 36}, Case{10, 8, 4, 3, -1, 1}}) {
    FormsCommon area;
    area.FormPageLength = static_cast<int16_t>(c.page);
    area.FormHeaderLines = static_cast<int16_t>(c.header);
    area.FormFooterLines = static_cast<int16_t>(c.footer);
    area.FormBodyLines = static_cast<int16_t>(c.body);
    ComputePageArithmetic(area);
    EXPECT_EQ(area.ItemsPerPage, c.items) << c.body;
    EXPECT_EQ(area.FillerLines, c.filler) << c.body;
  }
}

TEST(FormPreparation, APageThatCannotBePrintedIsRefusedWithAMessage) {
  struct Case {
    int form_page, page, header, footer, body;
    const char* message;  // "" when the page is accepted
  };
  const Case cases[] = {
      {2, 66, 20, 10, 3, ""},
      {1, 66, 40, 6, 0, ""},  // a summary page needs no item slot
      {2, 66, 40, 6, 0, "The detail page of this form has no room for an item."},
      {2, 10, 8, 4, 3, "The detail page of this form has no room for an item."},
      {1, 80, 70, 4, 0, "A window of this form has more than 66 lines."},
      {2, 200, 4, 4, 67, "A window of this form has more than 66 lines."},
  };
  for (const Case& c : cases) {
    testing::StartHeadless();  // a message box ends the script
    FormsCommon area;
    area.FormPage = static_cast<int16_t>(c.form_page);
    area.FormPageLength = static_cast<int16_t>(c.page);
    area.FormHeaderLines = static_cast<int16_t>(c.header);
    area.FormFooterLines = static_cast<int16_t>(c.footer);
    area.FormBodyLines = static_cast<int16_t>(c.body);
    if (*c.message == '\0') {
      EXPECT_TRUE(PrepareFormPage(area)) << c.header << "/" << c.body;
      continue;
    }
    EXPECT_THROW(PrepareFormPage(area), ScriptEnded) << c.header << "/" << c.body;
    const std::string screen = testing::ScreenText();
    EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
  }
}

TEST(FormPreparation, SortByLineThenColumnKeepsEqualKeysInOrder) {
  FormsCommon area;
  const int places[][2] = {{3, 5}, {1, 40}, {1, 2}, {300, 1}, {2, 9}, {1, 2}};
  int n = 0;
  for (const auto& p : places) {
    ++n;
    area.FormPlacement[1][static_cast<size_t>(n)] = FieldPlacementData(p[0], p[1], 1, 0, 'X', "N" + std::to_string(n));
  }
  area.FormPlacementCount[1] = static_cast<int16_t>(n);
  SortFormFields(area);
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) names.push_back(records::GetText(area.FormPlacement[1][static_cast<size_t>(i)], 21, 2));
  EXPECT_EQ(names, (std::vector<std::string>{"N3", "N6", "N2", "N5", "N1", "N4"}));
}

TEST(FormPreparation, VariablesAreCollectedOnceEach) {
  FormsCommon area;
  area.FormFormulaCount[1] = 2;
  area.FormFormula[3][1] = FormulaDefinitionData("[A]+[B]*[A]");
  area.FormFormula[3][2] = FormulaDefinitionData("]x[ [C [D]");
  CollectFormulaVariables(area);
  EXPECT_EQ(area.FormulaVarName[1][1], "[A]");
  EXPECT_EQ(area.FormulaVarName[1][2], "[B]");
  EXPECT_EQ(area.FormulaVarName[1][3], "[D]");
  EXPECT_EQ(area.FormulaVarName[1][4], "");
  for (int i = 1; i <= 60; ++i) AddFormulaVariable(area, 2, "[V" + std::to_string(i) + "]");
  EXPECT_EQ(area.FormulaVarName[2][50], "[V50]");
}

TEST(FormPreparation, EmptyBracketsStopTheResolution) {
  FormsCommon area;
  AddSystemField(area, 1, "@Date", 1, 6);
  area.FormulaVarName[1][1] = "[@Date]";
  area.FormulaVarName[1][2] = "[]";
  area.FormulaVarName[1][3] = "[@Date]";
  int error = 0;
  ResolveFieldRefs(area, 1, error);
  EXPECT_EQ(error, -1);
  EXPECT_EQ(area.FormulaVarDesc[1][1], std::string(1, '\0') + Int16Bytes(2) + Int16Bytes(6) + Int16Bytes(-1) + "S ");
  EXPECT_EQ(area.FormulaVarDesc[1][3], "");
}

TEST(FormPreparation, JoinsBecomeNumbers) {
  FormsCommon area;
  AddSystemField(area, 2, "@Date", 1, 6);
  area.FormFieldCount[2] = 2;
  area.FormFieldName[2][2] = "TRANS";
  area.FormFieldDesc[2][2] = FieldDescriptorData(1, 5, 2, 0, 189, 5, 0, "X ");
  area.FormFileCount[2] = 2;
  area.FormJoin[2][2] = JoinSpecData(1, "TRANS", "designer text");
  ResolveJoinSpecs(area);
  EXPECT_EQ(area.JoinLink[2][1][2], 1);
  EXPECT_EQ(area.JoinLink[2][2][2], 0);
  EXPECT_EQ(area.JoinLink[2][3][2], 190);
  EXPECT_EQ(area.JoinLink[2][4][2], 5);
  EXPECT_EQ(area.JoinLink[2][1][1], 0);
  EXPECT_EQ(area.JoinCombine[2][2], "");
}

TEST(FormPreparation, AFormulaErrorShowsItsBoxAndTheRestGoesOn) {
  testing::StartHeadless();
  FormsCommon area;
  area.FormFormula[3][1] = FormulaDefinitionData("[NOPE]+1");
  area.FormFormula[3][2] = FormulaDefinitionData("2*3");
  ResetFormulaSet(area, 1);
  int error = 0;
  EXPECT_THROW(CompileFormFormulas(area, 1, error), ScriptEnded);
  const std::string screen = testing::ScreenText();
  EXPECT_NE(screen.find("Error in formula:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  [NOPE]+1"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  Error:variable name not in list of legal names"), std::string::npos) << screen;
  testing::StartHeadless("<Esc>");
  CompileFormFormulas(area, 1, error);
  EXPECT_EQ(area.FormulaCode[1][2], "c002*c003");
  for (int e = 1; e <= 7; ++e) EXPECT_FALSE(FormulaErrorText(e).empty()) << e;
}

}  // namespace
}  // namespace forms
