#include "printfront/front_end.h"

#include <gtest/gtest.h>

#include "demo/forms_builder.h"
#include "formslib/forms_test_support.h"
#include "formslib/record_layer.h"
#include "records/control_records.h"

namespace printfront {
namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new forms::testing::FormsInstallation);

TEST(OutputFileName, LettersDigitsAndDashOnly) {
  struct Case {
    const char* name;
    std::string message;
  };
  const Case cases[] = {
      {"INV-01", ""},
      {"a", ""},
      {"", "Please enter a file name.~"},
      {"AB CD", "Illegal character in file name.~  AB CD~    \x18~"},  // the arrow under the blank at 3
      {"X.TXT", "Illegal character in file name.~  X.TXT~   \x18~"},
      {"..", "Illegal character in file name.~  ..~  \x18~"},
  };
  for (const Case& c : cases) {
    std::string message = "old";
    CheckOutputFileName(c.name, message);
    EXPECT_EQ(message, c.message) << c.name;
  }
}

TEST(Directories, ListOnTheWorkDriveAndOutputInTheUtilityFolder) {
  FrontEnd fe;
  fe.area.AppCode = "AR";
  SetDirectories(fe);
  EXPECT_EQ(fe.area.PrintListPath, "W:\\SUITE\\UTIL\\MIVOIVPP.TMP");
  EXPECT_EQ(fe.area.OutputDir, "C:\\SUITE\\UTIL\\");
  EXPECT_EQ(fe.area.FormTitleFile, "ARKQTITL");
  EXPECT_EQ(fe.area.FormDefnFile, "ARKQDEFN");
}

TEST(NextInvoiceNumber, FromTheNumberingRecordOrOne) {
  const records::FileLayout arone = records::Describe(records::ReceivablesControlLayout());
  forms::FormsCommon area;
  area.ArOneFile = 2;
  int16_t status = 0;
  forms::testing::MakeRmFile("C:\\SUITE\\DATA\\ARONE", arone.Description(),
                             {records::Pack(records::ReceivablesControlLayout(), {"R9", 42, 7})});
  forms::RmOpen(area, 2, 0, "ARONE", "", status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(ReadNextInvoiceNumber(area), "00042");
  forms::RmCloseAll(area);
  forms::testing::MakeRmFile("C:\\SUITE\\DATA\\ARONE", arone.Description(),
                             {records::Pack(records::ReceivablesControlLayout(), {"R2", 42, 7})});
  forms::RmOpen(area, 2, 0, "ARONE", "", status);
  EXPECT_EQ(ReadNextInvoiceNumber(area), "00001");
  forms::RmCloseAll(area);
  // "R9" as invoice entry makes it: no invoice number yet.
  std::string r9 = records::Pack(records::ReceivablesControlLayout(), {"R9", 0, 7});
  r9.replace(8, 4, "    ");
  forms::testing::MakeRmFile("C:\\SUITE\\DATA\\ARONE", arone.Description(), {r9});
  forms::RmOpen(area, 2, 0, "ARONE", "", status);
  EXPECT_EQ(ReadNextInvoiceNumber(area), "00001");
  forms::RmCloseAll(area);
}

TEST(Printer, WithoutPrinterDefinitionsTheDefaultPrinterPrintsToTheFrontEndsPrinterFile) {
  struct Case {
    std::string port_before;
    std::string port_after;
  };
  for (const Case& c : {Case{"", "LPT1:"}, Case{"LPT2:", "LPT2:"}}) {
    forms::testing::StartHeadless("<Esc>");  // the box of the missing HOBSCAN
    forms::FormsCommon area;
    area.PrinterPort = c.port_before;
    std::string name, code;
    EXPECT_EQ(SelectPrinter(area, "", name, code), 1);
    EXPECT_EQ(name, "DEFAULT PRINTER");
    EXPECT_EQ(code, "\xFF\xFF");
    EXPECT_EQ(area.PrinterPort, c.port_after);
  }
}

TEST(Printer, CloseOutputAndResetPrinterClosesThePrinterChannel) {
  forms::FormsCommon area;
  area.OutputDevice = 2;
  ASSERT_EQ(RtOpenPrinter(1, "LPT1:"), 0);
  CloseOutputAndResetPrinter(area);
  EXPECT_EQ(RtPrinterWrite(1, "x"), 0);  // not the printer: the channel stays
  area.OutputDevice = 1;
  CloseOutputAndResetPrinter(area);
  EXPECT_NE(RtPrinterWrite(1, "x"), 0);
}

// A form of one page whose first header file is `file`.
std::string OnePageForm(int number, const std::string& title, const std::string& file) {
  return "[[form]]\nnumber = " + std::to_string(number) + "\ntitle = \"" + title +
         "\"\n[[form.page]]\npage = 1\nheader_lines = 1\nfooter_lines = 0\nbody_lines = 0\npage_length = 66\n"
         "header_files = [\"" + file + "\"]\n";
}

// Two forms: one printing from the invoice headers, one whose first
// header file is the job file.
const std::string kTwoForms = R"(
[[dictionary]]
id = 1
name = "MIVOHDR-Invoice headers"
layout = "MIVOHDR"
[[dictionary]]
id = 3
name = "JCJOBMST-Jobs"
layout = "JCJOBMST"
prefix = "JOB_"
)" + OnePageForm(1, "INVOICE", "MIVOHDR-Invoice headers") + OnePageForm(2, "JOB LIST", "JCJOBMST-Jobs");

TEST(InvoiceForm, AFormRefusedForItsMasterFileIsRefusedEveryTimeItIsChosen) {
  std::vector<forms_builder::BuiltFile> files;
  std::string error;
  ASSERT_TRUE(forms_builder::BuildFormsFiles(kTwoForms, files, error)) << error;
  for (const forms_builder::BuiltFile& f : files) forms::testing::MakeRmFile(f.dos_path, f.description, f.records);
  struct Case {
    const char* keys;  // what is chosen, each refusal's box left with Esc
    int calls;         // of SelectInvoiceForm, the last one's result counts
    int result;
    int16_t form;
  };
  const Case cases[] = {
      {"<Down><Enter><Esc><Down><Enter><Esc><Esc>", 1, 0, 0},
      {"<Down><Enter><Esc><Down><Enter><Esc><Home><Enter>", 1, 1, 1},
      // The invoice form taken, then the job form tried twice.
      {"<Enter><Down><Enter><Esc><Down><Enter><Esc><Esc>", 2, 0, 0},
  };
  for (const Case& c : cases) {
    forms::testing::StartHeadless(c.keys);
    FrontEnd fe;
    fe.area.AppCode = "AR";
    fe.area.ProgramName = "MIVOIVPT";
    fe.area.FormTitleFile = "ARKQTITL";
    fe.area.FormDefnFile = "ARKQDEFN";
    fe.area.FormPage = 1;
    int result = -1;
    try {
      for (int call = 0; call < c.calls; ++call) result = SelectInvoiceForm(fe);
    } catch (const forms::testing::ScriptEnded&) {
      ADD_FAILURE() << c.keys << "\n" << forms::testing::ScreenText();
    }
    EXPECT_EQ(result, c.result) << c.keys;
    EXPECT_EQ(fe.area.FormNumber, c.form) << c.keys;
    if (result == 1) {
      EXPECT_EQ(fe.area.FormFile[1][1].substr(0, 7), "MIVOHDR") << c.keys;
    }
  }
}

TEST(Screens, TitleAndPanel) {
  forms::testing::StartHeadless();
  FrontEnd fe;
  fe.area.RunDate = "12/27/26";
  fe.area.NextInvoiceNo = "00042";
  fe.area.PostTransAs = "NEITHER";
  fe.device_text = "SCREEN";
  ShowTitle(fe, "(Print Detail)");
  const std::string screen = forms::testing::ScreenText();
  auto row = [&screen](int r) { return screen.substr(static_cast<size_t>(r - 1) * 81, 80); };
  EXPECT_NE(row(2).find("PRINT & POST JOB COST INVOICES"), std::string::npos);
  EXPECT_EQ(row(2).substr(67, 10), " QUILLSET ");
  EXPECT_EQ(row(3).substr(36, 8), "12/27/26");
  EXPECT_EQ(row(7).substr(24, 14), "(Print Detail)");
  EXPECT_EQ(row(7).substr(3, 19), " INVOICE SELECTION ");
  EXPECT_EQ(row(9).substr(1, 23), "\xBA  Next invoice number:");
  EXPECT_EQ(row(9).substr(37, 5), "00042");
  EXPECT_EQ(row(10).substr(37, 7), "NEITHER");
  EXPECT_EQ(row(17).substr(24, 6), "SCREEN");
  EXPECT_EQ(row(19).substr(1, 1), "\xC8");
  EXPECT_EQ(row(24), std::string(80, '\xC4'));
  ShowOutputProcessingBox();
  const std::string boxed = forms::testing::ScreenText();
  EXPECT_EQ(boxed.substr(18 * 81 + 1, 1), "\xCC");
  EXPECT_EQ(boxed.substr(19 * 81 + 3, 19), " OUTPUT PROCESSING ");
  EXPECT_EQ(boxed.substr(21 * 81 + 1, 14), "\xBA  Processing:");
}

}  // namespace
}  // namespace printfront
