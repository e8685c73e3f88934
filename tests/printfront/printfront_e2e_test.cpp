// The print front end end to end: the receivables menu starts MIVOIVPT on
// a fresh copy of the demo installation; stand-ins for the print runs
// report what the hand-over brought them, and one for posting opens the
// printed-invoice list the way posting does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

using Findings = std::vector<std::map<std::string, std::string>>;

// Edits the settings text in memory, so the caller must write it back. It matches the exact
// default entry, NAME = "NAME"; a name already pointed elsewhere is not found and fails the
// assertion, which returns from this helper and leaves the settings as they were.
void SetProgram(std::string& settings, const std::string& name, const std::string& path) {
  const std::string line = name + " = \"" + name + "\"";
  const size_t at = settings.find(line);
  ASSERT_NE(at, std::string::npos) << name;
  settings.replace(at, line.size(), name + " = \"" + path + "\"");
}

// "name=[value]" lines; a line "Program=[...]" starts a new record.
Findings ReadFindings(const std::string& path) {
  Findings found;
  for (const auto& [name, value] : e2e::ProbeFindings(e2e::ReadFile(path))) {
    // The first line opens a record whatever its name is, so the posting probe's output, which has
    // no Program line, still comes back as one record. No lines at all give an empty result.
    if (found.empty() || name == "Program") found.emplace_back();
    found.back()[name] = value;
  }
  return found;
}

// Local date as YYMMDD, the form BillingDateKey is compared with: 29 January 1996 has tm_year 96
// and tm_mon 0 and gives "960129".
std::string TodayKey() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char text[32];
  std::snprintf(text, sizeof text, "%02d%02d%02d", t.tm_year % 100, t.tm_mon + 1, t.tm_mday);
  return text;
}

// GoogleTest builds a new fixture for each test, so every test has its own installation and report
// files. Run must come before LogHas, which searches the log of the latest run.
class PrintFrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(e2e::MakeDemoHome(inst_, {.honour_faults = false}));
    std::string settings = e2e::ReadFile(inst_.Path("suite.toml"));
    SetProgram(settings, "MIVOIVP1", SUITE_TEST_BIN_DIR "/MIVOIVP1");
    SetProgram(settings, "MIVOIVP2", SUITE_TEST_BIN_DIR "/MIVOIVP2");
    SetProgram(settings, "MIVOPOST", SUITE_TEST_BIN_DIR "/POSTPROBE");
    e2e::WriteFile(inst_.Path("suite.toml"), settings);
  }

  // The menu's third entry with `keys`; what the stand-ins found.
  Findings Run(const std::string& keys, const std::vector<std::string>& env = {}) {
    std::vector<std::string> vars = {"PRINTRUN_STANDIN_OUT=" + inst_.Path("runs.txt"),
                                     "POSTPROBE_OUT=" + inst_.Path("post.txt")};
    vars.insert(vars.end(), env.begin(), env.end());
    // The leading 3 starts the front end from the menu, and the closing <Esc> leaves the menu once
    // the front end has returned to it.
    result_ = inst_.Run("TOLVIN", "3" + keys + "<Esc>", {}, vars);
    return ReadFindings(inst_.Path("runs.txt"));
  }

  bool LogHas(const std::string& text) const { return result_.log.find(text) != std::string::npos; }

  e2e::Installation inst_;
  e2e::RunResult result_;
};

// Parameters, form (the demo's first), the printer and its first printer.
const std::string kPrintToFirstPrinter = "<Enter><Enter><Enter><Enter><Enter><Enter><Enter>";

TEST_F(PrintFrontEnd, HandsTheParametersToThePrintRunAndReturnsToTheMenu) {
  Findings runs = Run(kPrintToFirstPrinter + "<Esc>");
  ASSERT_EQ(runs.size(), 1u) << result_.log;
  auto& r = runs[0];
  EXPECT_EQ(r["Program"], "MIVOIVP1");
  EXPECT_EQ(r["ActionCode"], "1");
  EXPECT_EQ(r["AppCode"], "AR");
  EXPECT_EQ(r["ProgramName"], "MIVOIVPT");
  EXPECT_EQ(r["NextInvoiceNo"].size(), 5u);
  EXPECT_EQ(r["PostTransAs"], "NEITHER");
  EXPECT_EQ(r["PrintWhich"], "ALL INVOICES");
  EXPECT_EQ(r["BillingDateKey"], TodayKey());
  EXPECT_EQ(r["FormNumber"], "1");
  EXPECT_EQ(r["FormTitle"], "DEFAULT INVOICE");
  EXPECT_EQ(r["FormPage"], "1");
  // rfind with position 0 matches only at the start, so text after the file name is allowed.
  EXPECT_EQ(r["MasterFile"].rfind("MIVOHDR", 0), 0u);
  EXPECT_EQ(r["OutputDevice"], "1");
  EXPECT_EQ(r["OutputFile"], "LPT1:");
  EXPECT_EQ(r["PrinterPort"], "LPT1:");
  EXPECT_EQ(r["OutputDir"], "C:\\SUITE\\UTIL\\");
  EXPECT_EQ(r["PrintListPath"], "W:\\SUITE\\UTIL\\MIVOIVPP.TMP");
  EXPECT_EQ(r["OpenFiles"], "-1,-1,-1");
  EXPECT_EQ(r["ArOneFile"], "2");
  EXPECT_EQ(r["InvoicesPrintedBefore"], "0");
  EXPECT_EQ(r["DetailStartPage"], "1");
  EXPECT_TRUE(LogHas("REPRINT"));
  EXPECT_TRUE(LogHas("RETURNING TO MENU"));
  EXPECT_FALSE(fs::exists(inst_.Path("post.txt")));  // exit code 1: no posting
  // Invoices were printed in this run: the list is emptied.
  const std::string list = e2e::ReadFile(r["PrintListHostPath"]);
  ASSERT_GE(list.size(), 10u);
  EXPECT_EQ(list.substr(0, 10), std::string("\0\0", 2) + std::string(8, ' '));
}

TEST_F(PrintFrontEnd, PostLeavesExitCodeZeroAndPostingReadsTheSameList) {
  Findings runs = Run(kPrintToFirstPrinter + "<End><Enter>");
  ASSERT_EQ(runs.size(), 1u) << result_.log;
  EXPECT_TRUE(LogHas("LOADING POST PROGRAM"));
  Findings post = ReadFindings(inst_.Path("post.txt"));
  ASSERT_EQ(post.size(), 1u) << result_.log;
  EXPECT_EQ(post[0]["ListHostPath"], runs[0]["PrintListHostPath"]);
  // Without this check, two empty paths would satisfy the comparison above.
  EXPECT_FALSE(runs[0]["PrintListHostPath"].empty());
  EXPECT_EQ(post[0]["ListCount"], "1");  // posting gets the list as the print left it
}

TEST_F(PrintFrontEnd, WithoutAPostingProgramTheMenuSaysItIsNotInstalled) {
  std::string settings = e2e::ReadFile(inst_.Path("suite.toml"));
  // Turns the entry into a comment. The search stops at the equals sign because SetUp has already
  // replaced the value; 11 is the length of "MIVOPOST = ".
  settings.replace(settings.find("MIVOPOST = "), 11, "# MIVOPOST = ");
  e2e::WriteFile(inst_.Path("suite.toml"), settings);
  Run(kPrintToFirstPrinter + "<End><Enter><Enter>");
  EXPECT_TRUE(LogHas("LOADING POST PROGRAM"));
  EXPECT_TRUE(LogHas("MIVOPOST is not installed"));
}

TEST_F(PrintFrontEnd, EscOnTheFirstFieldEndsAtOnceAndLeavesTheListAlone) {
  Findings runs = Run("<Esc>");
  EXPECT_TRUE(runs.empty());
  EXPECT_TRUE(LogHas("RETURNING TO MENU"));
  EXPECT_FALSE(fs::exists(inst_.Path("post.txt")));
}

TEST_F(PrintFrontEnd, AListThatCannotBeEmptiedOnTheWayBackToTheMenuIsNamed) {
  Findings runs = Run(kPrintToFirstPrinter + "<Esc><Esc>", {"PRINTRUN_STANDIN_LIST_PATH=C:\\NO\\SUCH\\MIVOIVPP.TMP"});
  ASSERT_EQ(runs.size(), 1u) << result_.log;
  EXPECT_TRUE(LogHas("Unable to empty the printed-invoice list:")) << result_.log;
  EXPECT_TRUE(LogHas("C:\\NO\\SUCH\\MIVOIVPP.TMP"));
  EXPECT_TRUE(LogHas("RETURNING TO MENU"));
}

TEST_F(PrintFrontEnd, NothingPrintedOffersPrintAgainAndKeepsTheList) {
  // With nothing printed the flag stays 0, and the same <Enter> that asks for a reprint after a
  // successful print starts action 1 again.
  Findings runs = Run(kPrintToFirstPrinter + "<Enter><Esc>", {"PRINTRUN_STANDIN_PRINTS=0"});
  ASSERT_EQ(runs.size(), 2u) << result_.log;
  EXPECT_TRUE(LogHas("EDIT PRINT PARAMETERS"));
  EXPECT_EQ(runs[1]["ActionCode"], "1");
  EXPECT_EQ(runs[1]["FormTitle"], "DEFAULT INVOICE");
}

TEST_F(PrintFrontEnd, DetailPagesGoToTheDetailRunWithTheirStartPage) {
  // After the first print: second action, start page 3, then the second output device, the screen.
  Findings runs = Run(kPrintToFirstPrinter + "<Down><Enter>3<Enter><Down><Enter><Esc>");
  ASSERT_EQ(runs.size(), 2u) << result_.log;
  auto& d = runs[1];
  EXPECT_EQ(d["Program"], "MIVOIVP2");
  EXPECT_EQ(d["ActionCode"], "3");
  EXPECT_EQ(d["FormPage"], "2");
  EXPECT_EQ(d["DetailStartPage"], "3");
  EXPECT_EQ(d["OutputDevice"], "2");
  EXPECT_EQ(d["OutputFile"], "SCREEN.TMP");
  // The -1 set by the first run has passed through the front end into the second.
  EXPECT_EQ(d["InvoicesPrintedBefore"], "-1");
}

TEST_F(PrintFrontEnd, ReprintAsksTheRangeAndHandsItToThePrintRun) {
  Findings runs = Run(kPrintToFirstPrinter + "<Enter>00040<Enter><Enter><Enter><Enter><Down><Enter><Esc>");
  ASSERT_EQ(runs.size(), 2u) << result_.log;
  auto& r = runs[1];
  EXPECT_EQ(r["ActionCode"], "2");
  // An upper end left blank arrives as five spaces, shown to the user as << LAST >>.
  EXPECT_EQ(r["ReprintRange"], "00040-     ");
  EXPECT_EQ(r["FormPage"], "1");
  EXPECT_TRUE(LogHas("(Reprint from 00040 to << LAST >>)"));
}

TEST_F(PrintFrontEnd, ASecondFirstStartKeepsNothingOfThePreviousRun) {
  // A reprint from 00040 to the screen, back to the menu, then a print
  // from the first start with the defaults.
  Findings runs = Run(kPrintToFirstPrinter + "<Enter>00040<Enter><Enter><Enter><Enter><Down><Enter><Esc>" + "3" +
                      kPrintToFirstPrinter + "<Esc>");
  ASSERT_EQ(runs.size(), 3u) << result_.log;
  EXPECT_EQ(runs[1]["ReprintRange"], "00040-     ");
  // Both ends are empty strings here, not the blank-filled field of the reprint before it.
  EXPECT_EQ(runs[2]["ReprintRange"], "-");
  EXPECT_EQ(runs[2]["InvoicesPrintedBefore"], "0");
  EXPECT_EQ(runs[2]["OutputDevice"], "1");
  EXPECT_EQ(runs[2]["PrinterPort"], "LPT1:");
}

TEST_F(PrintFrontEnd, AnOpenRangeShowsFirstAndLast) {
  Findings runs = Run(kPrintToFirstPrinter + "<Enter><Enter><Enter><Enter><Esc><Esc><Esc>");
  EXPECT_TRUE(LogHas("(Reprint from << FIRST >> to << LAST >>)")) << result_.log;
}

TEST_F(PrintFrontEnd, ARunTimeFailureShowsItsBoxClosesTheFilesAndNeverPosts) {
  Findings runs = Run(kPrintToFirstPrinter + "<Enter><Esc>", {"PRINTRUN_STANDIN_AR_ONE=0"});
  ASSERT_EQ(runs.size(), 1u) << result_.log;
  EXPECT_TRUE(LogHas("MIVOIVPT stopped: run-time error 9")) << result_.log;
  EXPECT_FALSE(fs::exists(inst_.Path("post.txt")));
  // This is the exit code of the menu, which outlives the failed front end and is left by its own
  // <Esc>.
  EXPECT_EQ(result_.exit_code, 0);
}

}  // namespace
