#include "tests/printrun/print_fixture.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "demo/forms_builder.h"
#include "formslib/form_loader.h"
#include "formslib/form_preparation.h"
#include "formslib/forms_test_support.h"
#include "formslib/print_routines.h"
#include "formslib/record_layer.h"
#include "printrun/print_runs.h"
#include "records/control_records.h"
#include "records/file_layouts.h"
#include "records/jobcost_files.h"
#include "records/printed_list.h"
#include "records/record_fields.h"
#include "runtime/random_file.h"
#include "runtime/rt.h"
#include "runtime/settings.h"
#include "tests/e2e/harness.h"

namespace printrun::testing {
namespace {

// The installation of the whole test program: the printer port LPT1 and
// the record manager's test faults armed by recutil.
class PrintInstallation : public ::testing::Environment {
 public:
  void SetUp() override { installation_ = MakePrintInstallation(true); }
  void TearDown() override { installation_.reset(); }

 private:
  std::unique_ptr<e2e::Installation> installation_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PrintInstallation);

constexpr int kArOne = 2, kLevels = 3, kCodeTexts = 4;

std::string DataPath(const std::string& name) { return "C:\\SUITE\\DATA\\" + name; }

std::string Describe(const std::string& name) { return records::FindFileLayout(name)->Description(); }

std::string Host(const std::string& dos) {
  std::string host;
  EXPECT_TRUE(rt::MapDosPath(dos, host)) << dos;
  return host;
}


void MakeFormsFiles() {
  std::vector<forms_builder::BuiltFile> files;
  std::string error;
  ASSERT_TRUE(forms_builder::BuildFormsFiles(e2e::ReadFile(DEMO_FORMS), files, error)) << error;
  for (const forms_builder::BuiltFile& f : files) forms::testing::MakeRmFile(f.dos_path, f.description, f.records);
}

// The level descriptions and code texts the demo company has, in part.
void MakeReferenceFiles() {
  auto level = [](int level_number, const std::string& code, const std::string& shortd, const std::string& longd) {
    records::LevelDescriptionRecord r;
    r.level_code[static_cast<size_t>(level_number - 2)] = code;
    r.short_description = shortd;
    r.long_description = longd;
    return records::Pack(records::LevelDescriptionRecord::Table(), r);
  };
  forms::testing::MakeRmFile(DataPath("JCLVLUNT"), Describe("JCLVLUNT"),
                             {level(2, "ELEC", "ELECTRIC", "ELECTRICAL WORK"), level(3, "0100", "AREA 100", "NORTH WING")});
  auto code = [](int place, char c, const std::string& text) {
    std::string r(140, ' ');
    for (int p = 1; p <= 3; ++p) r[static_cast<size_t>(p - 1)] = p == place ? c : '\xFF';
    records::PutText(r, 6, 15, text);
    return r;
  };
  forms::testing::MakeRmFile(DataPath("ARDEFLTS"), Describe("ARDEFLTS"),
                             {code(1, 'N', "NET 30 DAYS"), code(2, 'J', "JOB SITE"), code(3, 'D', "DELIVERY")});
  forms::testing::MakeRmFile(DataPath("JCONE"), Describe("JCONE"), {});
  forms::testing::MakeRmFile(DataPath(records::kNumberingRunFileName), Describe(records::kNumberingRunFileName), {});
  records::JobMasterRecord job;
  job.job_number = "HILL01";  // the job: level 1 of the invoice's job number
  job.description = "HILLTOP SCHOOL ELECTRICAL";
  forms::testing::MakeRmFile(DataPath("JCJOBMST"), Describe("JCJOBMST"),
                             {records::Pack(records::JobMasterRecord::Table(), job)});
}

}  // namespace

std::unique_ptr<e2e::Installation> MakePrintInstallation(bool faults) {
  auto installation = std::make_unique<e2e::Installation>(std::string("[printers]\nports = { LPT1 = \"LPT1.PRN\", ") +
                                                          kFullPort + " = \"/dev/full\", " + kNullPort + " = \"/dev/null\", " + kSpooledPort +
                                                          " = \"spooler\" }\nspooler = \"no-such-spooler\"\n" +
                                                          (faults ? "[test]\nfault_injection = true\n" : ""));
  ::setenv("SUITE_HOME", installation->home().c_str(), 1);
  return installation;
}

void PrintFixture::SetUp() {
  try {
    SetUpFiles();
  } catch (const forms::testing::ScriptEnded&) {
    FAIL() << "a message box stopped the set-up:\n" << ScreenText();
  }
}

void PrintFixture::SetUpFiles() {
  static bool made = false;
  forms::testing::StartHeadless();
  if (!made) {
    std::filesystem::create_directories(rt::CurrentSettings().printer_dir);
    MakeFormsFiles();
    MakeReferenceFiles();
    made = true;
  }
  int16_t status = 0;
  area.MasterFile = 14;
  area.JoinFileBase = 19;
  area.ArOneFile = kArOne;
  StoreInvoices({});
  forms::RmOpen(area, kLevels, 0, "JCLVLUNT", "", status);
  ASSERT_EQ(status, 0);
  forms::RmOpen(area, kCodeTexts, 0, "ARDEFLTS", "", status);
  ASSERT_EQ(status, 0);
  const int lengths[] = {0, 6, 4, 4, 0, 0};
  for (int i = 1; i <= 5; ++i) area.JobLevelLength[static_cast<size_t>(i)] = static_cast<int16_t>(lengths[i]);
  forms::LoadCostTypeNames(area);
  RtDeleteFile(std::string(kListDir) + records::kPrintedListFileName);
}

void PrintFixture::TearDown() {
  forms::RmCloseAll(area);
  RtCloseRandom(kPrintListFile);
}

void PrintFixture::StoreInvoices(const std::vector<TestInvoice>& invoices, float next_invoice) {
  int16_t status = 0;
  for (int file : {kArOne, 14, 19}) forms::RmClose(area, file, status);
  std::vector<std::string> headers, lines;
  for (const TestInvoice& t : invoices) {
    headers.push_back(records::Pack(records::InvoiceHeaderLayout(), t.header));
    for (const auto& l : t.lines) lines.push_back(records::Pack(records::InvoiceLineLayout(), l));
  }
  forms::testing::MakeRmFile(DataPath("MIVOHDR"), Describe("MIVOHDR"), headers);
  forms::testing::MakeRmFile(DataPath("MIVOLIN"), Describe("MIVOLIN"), lines);
  std::vector<std::string> control;
  if (next_invoice > 0) {
    records::ReceivablesControlRecord r9{"R9", next_invoice, 43};
    control.push_back(records::Pack(records::ReceivablesControlLayout(), r9));
  }
  forms::testing::MakeRmFile(DataPath("ARONE"), Describe("ARONE"), control);
  forms::RmOpen(area, kArOne, 0, "ARONE", "", status);
  ASSERT_EQ(status, 0);
}

void PrintFixture::PrepareRun(int action, int page, int device, const std::string& output_file) {
  int16_t status = 0;
  SetUpRun(area, action, page, device, output_file, status);
  ASSERT_EQ(status, 0);
}

void SetUpRun(forms::FormsCommon& area, int action, int page, int device, const std::string& output_file,
              int16_t& status) {
  area.AppCode = "AR";
  area.ProgramName = "MIVOIVPT";
  area.FormTitleFile = "ARKQTITL";
  area.FormDefnFile = "ARKQDEFN";
  area.FormTextWidth = 140;
  area.MasterFile = 14;
  area.JoinFileBase = 19;
  area.ArOneFile = kArOne;
  area.FormPage = static_cast<int16_t>(page);
  forms::LoadFormPage(area, 1, status);
  if (status != 0) return;
  forms::PrepareFormPage(area);
  area.ActionCode = static_cast<int16_t>(action);
  area.OutputDevice = static_cast<int16_t>(device);
  area.OutputDir = kWorkDir;
  area.OutputFile = device == 2 ? "SCREEN.TMP" : output_file;
  area.PrinterPort = "LPT1:";
  area.PrintListPath = std::string(kListDir) + records::kPrintedListFileName;
  area.PrintWhich = "ALL INVOICES";
  area.PostTransAs = "NEITHER";
  area.BillingDateKey = "960131";
  area.NextInvoiceNo = "01001";
  area.ReprintFrom = "     ";
  area.ReprintTo = "     ";
  area.DetailStartPage = 1;
  area.PageEndMode = "\x02";
}

void PrintFixture::Keys(const std::string& script) { forms::testing::StartHeadless(script); }

void PrintFixture::ArmFault(const std::string& name, int operation, int status, int count) {
  const std::string command = SUITE_BIN_DIR "/recutil --store " + rt::CurrentSettings().home + "/store/suite.db fault " +
                              (name == "*" ? "'*'" : Host(DataPath(name))) + " " + std::to_string(operation) + " " + std::to_string(status) +
                              " --count " + std::to_string(count) + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string PrintFixture::WorkFile(const std::string& name) const {
  // The list and the screen file beside it are the user's own.
  const bool own = name == records::kPrintedListFileName || name == "SCREEN.TMP";
  return e2e::ReadFile(Host((own ? kListDir : kWorkDir) + name));
}

std::string PrintFixture::PrinterFile(const std::string& name) const {
  return e2e::ReadFile(rt::CurrentSettings().printer_dir + "/" + name);
}

std::vector<std::string> PrintFixture::ListRecords() const {
  const std::string bytes = WorkFile(records::kPrintedListFileName);
  std::vector<std::string> out;
  for (size_t at = 0; at + 10 <= bytes.size(); at += 10) out.push_back(bytes.substr(at, 10));
  return out;
}

void PrintFixture::WriteListRecords(const std::vector<std::string>& records) const {
  std::string bytes;
  for (const std::string& r : records) bytes += r;
  const std::string path = Host(std::string(kListDir) + records::kPrintedListFileName);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

float PrintFixture::StoredNextInvoice() {
  int16_t status = 0;
  forms::RmSetKey(area, kArOne, 0);
  forms::RmGetEqual(area, kArOne, "R9", 0, status);
  if (status != 0) return -1;
  return records::GetSingle(area.RmData[kArOne], 9);
}

std::string PrintFixture::StoredInvoiceNumber(const std::string& trans) {
  constexpr int kSpare = 29;
  int16_t status = 0;
  forms::RmOpen(area, kSpare, 0, "MIVOHDR", "", status);
  forms::RmSetKey(area, kSpare, 1);
  forms::RmGetEqual(area, kSpare, trans, 0, status);
  const std::string number = status == 0 ? records::UnpackInvoiceHeader(area.RmData[kSpare]).invoice_number : "?";
  forms::RmClose(area, kSpare, status);
  return number;
}

std::string HostWorkPath(const std::string& name) { return Host(kWorkDir + name); }

std::string ScreenText() { return forms::testing::ScreenText(); }

std::string WithoutToday(std::string text) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char today[8];
  std::strftime(today, sizeof today, "%m%d%y", &tm);
  for (size_t at = text.find(today); at != std::string::npos; at = text.find(today, at)) text.replace(at, 6, "TODAY ");
  return text;
}

std::string Golden(const std::string& name) { return e2e::ReadFile(std::string(PRINTRUN_GOLDEN "/") + name); }

}  // namespace printrun::testing
