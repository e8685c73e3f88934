#include "demo/forms_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "formslib/field_formula.h"
#include "formslib/form_loader.h"
#include "formslib/form_preparation.h"
#include "formslib/forms_test_support.h"
#include "formslib/print_routines.h"
#include "formslib/printer_definitions.h"
#include "records/forms_records.h"
#include "records/record_fields.h"
#include "runtime/text.h"

namespace {

using forms::FormsCommon;

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new forms::testing::FormsInstallation);

std::string ShippedForms() {
  std::ifstream in(DEMO_FORMS, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ShippedFormsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::vector<forms_builder::BuiltFile> files;
    std::string error;
    ASSERT_TRUE(forms_builder::BuildFormsFiles(ShippedForms(), files, error)) << error;
    for (const forms_builder::BuiltFile& f : files) forms::testing::MakeRmFile(f.dos_path, f.description, f.records);
  }
  void SetUp() override {
    forms::testing::StartHeadless();  // any message box ends the test
    area.AppCode = "AR";
    area.ProgramName = "MIVOIVPT";
    area.FormTitleFile = "ARKQTITL";
    area.FormDefnFile = "ARKQDEFN";
    area.FormTextWidth = 140;
  }

  // Loads, sorts and prepares page `page` of the default form and checks
  // the loaded arrays against the description.
  void LoadAndCheck(int page) {
    std::string title;
    const int number = forms::LookUpFormTitle(area, "DEFAULT INVOICE", title);
    ASSERT_EQ(number, 1);
    area.FormPage = static_cast<int16_t>(page);
    forms::EraseFormArrays(area);
    int16_t status = -1;
    forms::LoadFormPage(area, number, status);
    ASSERT_EQ(status, 0);
    forms::SortFormFields(area);
    forms::PrepareFormPage(area);

    forms_builder::PageOutline outline;
    std::string error;
    ASSERT_TRUE(forms_builder::DescribedPage(ShippedForms(), number, page, outline, error)) << error;
    EXPECT_EQ(area.FormHeaderLines, outline.header_lines);
    EXPECT_EQ(area.FormFooterLines, outline.footer_lines);
    EXPECT_EQ(area.FormBodyLines, outline.body_lines);
    EXPECT_EQ(area.FormPageLength, outline.page_length);
    for (size_t w = 1; w <= 3; ++w) {
      for (size_t n = 0; n < outline.text[w].size(); ++n)
        EXPECT_EQ(area.FormText[w][n + 2], rt::Fit(outline.text[w][n], 140)) << w << " " << n;
      std::multiset<std::string> loaded, described(outline.placements[w].begin(), outline.placements[w].end());
      int last_line = 0, last_column = 0;
      for (int i = 1; i <= area.FormPlacementCount[w]; ++i) {
        const records::FieldPlacementRecord p =
            records::UnpackFieldPlacement(area.FormPlacement[w][static_cast<size_t>(i)]);
        loaded.insert(p.name);
        const int line = p.line, column = p.column;
        EXPECT_TRUE(line > last_line || (line == last_line && column >= last_column)) << w << " " << i;
        last_line = line;
        last_column = column;
      }
      EXPECT_EQ(loaded, described) << w;
    }
    for (size_t w = 1; w <= 2; ++w) {
      ASSERT_EQ(area.FormFileCount[w], static_cast<int16_t>(outline.files[w].size())) << w;
      for (size_t k = 0; k < outline.files[w].size(); ++k)
        EXPECT_EQ(area.FormFile[w][k + 1], rt::Fit(outline.files[w][k], 20));
      ASSERT_EQ(area.FormFormulaCount[w], static_cast<int16_t>(outline.formulas[w].size())) << w;
      for (size_t i = 0; i < outline.formulas[w].size(); ++i) {
        EXPECT_EQ(area.FormFormula[w][i + 1], outline.formulas[w][i]);
        EXPECT_FALSE(area.FormulaCode[w][i + 1].empty());
      }
    }
  }
  FormsCommon area;
};

TEST_F(ShippedFormsTest, TheSummaryPageLoadsAndPreparesWithoutAMessage) {
  LoadAndCheck(1);
  EXPECT_EQ(area.ItemsPerPage, 0);
  EXPECT_EQ(area.FillerLines, 20);
  // The job file joins the header by the job number's level 1, the job
  // file's key.
  EXPECT_EQ(area.JoinLink[1][2][2], 0);
  EXPECT_EQ(area.JoinLink[1][3][2], 1);
  EXPECT_EQ(area.JoinLink[1][4][2], 6);
  // The due amount: billing line 5, where both demo formats bill it, signed.
  EXPECT_EQ(area.FormulaVarName[1][1], "[RESULT5]");
  EXPECT_EQ(area.FormulaVarName[1][2], "[SIGN]");
  area.FormulaVarValue[1][1] = 1250.5;
  area.FormulaVarValue[1][2] = -1;
  double result = 0;
  int error = -1;
  forms::EvaluateFieldFormula(area, 1, 1, result, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(result, -1250.5);
  // The footer's due amount is bound to formula 1 of data window 1.
  for (int i = 1; i <= area.FormPlacementCount[3]; ++i)
    EXPECT_EQ(records::UnpackFieldPlacement(area.FormPlacement[3][static_cast<size_t>(i)]).form_index, 1);
}

TEST_F(ShippedFormsTest, TheDetailPageLoadsAndPreparesWithoutAMessage) {
  LoadAndCheck(2);
  EXPECT_EQ(area.ItemsPerPage, 52);
  EXPECT_EQ(area.FillerLines, 0);
  EXPECT_EQ(forms::FindFieldDescriptor(area, 2, "LINE_AMOUNT").start, 85);
  EXPECT_EQ(forms::FindFieldDescriptor(area, 1, "@PgNo").kind, "S ");
}

TEST_F(ShippedFormsTest, ThePrintersAndTheirControlStrings) {
  forms::testing::StartHeadless("<Esc>");
  const std::vector<forms::PrinterEntry> list = forms::LoadPrinterList(area);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "PLAIN TEXT PRINTER");
  int16_t status = -1;
  forms::LoadPrinterDefinition(area, "02", status);
  // Each string does what its number stands for: a run starts and ends
  // with a reset, the normal text sends nothing, attribute 1 is bold and
  // attribute 10 condensed.
  const std::pair<int, const char*> strings[] = {
      {1, "\x1B" "E"}, {2, "\x1B" "E"}, {3, "\x0C"}, {4, ""}, {5, ""}, {6, "\x1B(s3B"}, {7, "\x1B(s0B"},
      {12, ""}, {13, ""}, {14, "\x1B(s16H"}, {15, "\x1B(s10H"}};
  for (const auto& [k, bytes] : strings) EXPECT_EQ(area.PrinterControl[static_cast<size_t>(k)], bytes) << k;
  forms::LoadPrinterDefinition(area, "01", status);
  EXPECT_EQ(area.PrinterPort, "LPT1:");
  EXPECT_EQ(area.PrinterControl[1], "");
}

TEST(FormsBuilder, FaultsInTheDescriptionAreNamed) {
  struct Case {
    const char* toml;
    const char* message;
  };
  for (const Case& c : {Case{"[[printer]]\ncode = \"01\"\ncontrols = [\"27, 69\"]\n", "control string 1"},
                        Case{"[[printer]]\ncode = \"1\"\n", "two characters"},
                        Case{"[[dictionary]]\nid = 1\nname = \"X\"\nlayout = \"NOSUCH\"\n", "no layout NOSUCH"},
                        Case{"[[form]]\nnumber = 1\ntitle = \"T\"\n[[form.page]]\npage = 1\nheader_lines = 1\n"
                             "footer_lines = 0\nbody_lines = 0\npage_length = 1\n"
                             "fields = [{ window = 4, line = 1, column = 1, width = 1, name = \"A\" }]\n",
                             "window 4"}}) {
    std::vector<forms_builder::BuiltFile> files;
    std::string error;
    EXPECT_FALSE(forms_builder::BuildFormsFiles(c.toml, files, error)) << c.toml;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
