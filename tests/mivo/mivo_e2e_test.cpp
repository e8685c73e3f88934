// MIVO end to end: the menu stand-in starts it on a fresh copy of the demo
// installation, and MIVOPROBE, standing in for MIVOBILL, reports what the
// hand-over brought it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/mivo/demo_installation.h"

namespace {

namespace fs = std::filesystem;

// The demo installation with MIVOBILL mapped to the probe.
class DemoInstallation {
 public:
  DemoInstallation() : demo_(SUITE_TEST_BIN_DIR "/MIVOPROBE") {}

  std::string Data(const std::string& name) const { return demo_.Data(name); }
  void Recutil(const std::string& args) const { demo_.Recutil(args); }
  void ReplaceControlFile(const std::string& name, const std::string& hex_records) const {
    demo_.ReplaceControlFile(name, hex_records);
  }

  // Invoice entry from the menu; the probe's findings by name.
  std::map<std::string, std::string> RunInvoiceEntry(e2e::RunResult* result = nullptr) const {
    const std::string out = inst().Path("probe.txt");
    // Several tests run one installation more than once; a file left by the run before would pass
    // for this run's findings if the probe did not start.
    fs::remove(out);
    e2e::RunResult r = inst().Run("TOLVIN", "1<Esc>", {}, {"MIVOPROBE_OUT=" + out});
    if (result) *result = r;
    std::map<std::string, std::string> found;
    // An empty map tells the caller that the probe wrote nothing. Tests that go on without
    // checking it see empty strings, because found[...] creates a missing name.
    if (!fs::exists(out)) return found;
    std::istringstream lines(e2e::ReadFile(out));
    for (std::string line; std::getline(lines, line);) {
      const size_t eq = line.find("=[");
      // The value lies between "=[" and the closing bracket. In "KeyNumber=[0]" eq is 9 and the
      // line is 13 long, so 13 - 9 - 3 = 1 character is taken from index 11.
      if (eq != std::string::npos) found[line.substr(0, eq)] = line.substr(eq + 2, line.size() - eq - 3);
    }
    return found;
  }

  const e2e::Installation& inst() const { return demo_.inst(); }

 private:
  e2e::DemoInstallation demo_;
};

std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a byte from 0x80 up could be negative as a plain char and index in front of
  // the digit table.
  for (unsigned char c : bytes) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

// A 255-byte control record: code, then the pieces at their positions.
std::string ControlRecord(const std::string& code, const std::string& from_3 = "") {
  std::string r(255, ' ');
  r.replace(0, 2, code);
  // Replacing as many blanks as there are new bytes keeps the record at 255, provided from_3 has
  // at most 253 bytes. Index 2 is position 3 counted from 1.
  r.replace(2, from_3.size(), from_3);
  return Hex(r) + "\n";
}

TEST(Mivo, HandsTheDemoCompanysEntryOverToTheBillingProgram) {
  DemoInstallation demo;
  e2e::RunResult r;
  auto found = demo.RunInvoiceEntry(&r);
  // Stops here with the run's log, as the checks below would otherwise all fail on empty strings.
  ASSERT_FALSE(found.empty()) << r.log;
  EXPECT_NE(r.log.find("TRANSFERRING CONTROL"), std::string::npos);
  EXPECT_EQ(r.exit_code, 0) << r.log;
  // Texts and constants of the tail.
  EXPECT_EQ(found["StartOfKeyText"], "   START OF KEY - '");
  EXPECT_EQ(found["EndOfKeyText"], "   END OF KEY - '");
  EXPECT_EQ(found["CountryCaption"], "COUNTRY:");
  EXPECT_EQ(found["StateCaption"], "STATE:");
  EXPECT_EQ(found["NoKeyText"], "NO KEY GIVEN");
  EXPECT_EQ(found["NotFoundText"], "RECORD NOT FOUND");
  EXPECT_EQ(found["QuoteText"], "'");
  EXPECT_EQ(found["EscToMenuText"], "Press <ESC> to return to MENU");
  EXPECT_EQ(found["ActionIndex"], "1");
  EXPECT_EQ(found["ActionCount"], "8");
  EXPECT_EQ(found["ActionText4"], " Inquire ");
  EXPECT_EQ(found["LineWidth"], "80");
  EXPECT_EQ(found["HeaderPartLengths"], "317,883,89");
  EXPECT_EQ(found["KeyBuffer"], std::string(30, ' '));
  EXPECT_EQ(found["KeyNumber"], "0");
  EXPECT_EQ(found["InvoiceCounterValue"], "43");
  EXPECT_EQ(found["TypedNumberScale"], "100000");
  EXPECT_EQ(found["RuleLineLength"], "79");
  EXPECT_EQ(found["CurrentScreen"], "1");
  EXPECT_EQ(found["ScreenPage3"], "1,1");
  // The four numbers are first field, last field, group count and rows, in the order the probe
  // joins them.
  EXPECT_EQ(found["Screen1"], "2,44,5,1");
  EXPECT_EQ(found["Screen2"], "1,48,2,1");
  EXPECT_EQ(found["Screen3"], "1,14,0,18");
  EXPECT_EQ(found["EntryScreenTitle1"], "A/R -to- J/C INVOICE ENTRY - Screen 1 of 3");
  EXPECT_EQ(found["KeyHelpLine1"], "<F1>=Process, <F2>=Clear Screen, <Alt-2>=Line Items, <Esc>=Return to Menu");
  // The sizes repeat HeaderPartLengths: one record of 317, one of 883, then eighteen of 89. A
  // record that was not blank would show as 0.
  EXPECT_EQ(found["EntryRecordBlankSizes"], "317,883,89,89,89,89,89,89,89,89,89,89,89,89,89,89,89,89,89,89,");
  EXPECT_EQ(found["DetailScratch"], std::string(100, ' '));
  // The demo's levels 6, 4, 4, 4, 2, billed at level 2.
  EXPECT_EQ(found["LevelLength"], "20,6,4,4,4,2,2,");
  // The fifth level starts after the four before it: 1 + 6 + 4 + 4 + 4 = 19. Entry 0 of
  // LevelLength is the sum of the levels, 20.
  EXPECT_EQ(found["LevelStart5"], "19");
  EXPECT_EQ(found["LevelShortCaption2"], "PHASE     ");
  EXPECT_EQ(found["JobKeyLength"], "20");
  EXPECT_EQ(found["BillingLevel"], "2");
  // Label, row, value column, length, start and two flags. Each start is the one before plus its
  // length: 2 + 6 = 8, 8 + 4 = 12, then 16 and 20.
  EXPECT_EQ(found["JobField2"], "JOB       ,6,14,6,2,0,1");
  EXPECT_EQ(found["JobField3"], "PHASE     ,7,14,4,8,0,2");
  EXPECT_EQ(found["JobField4"], ",5,1,4,12,-99,0");
  EXPECT_EQ(found["JobField5"], ",5,1,4,16,-99,0");
  EXPECT_EQ(found["JobField6"], "CO        ,8,14,2,20,0,5");
  // The first columns follow the level lengths with one column between: 1 + 6 + 1 = 8, 8 + 4 + 1 =
  // 13, then 18, 23 and 26. The heading checked next has to line up with them.
  EXPECT_EQ(found["DetailColumns"], "1,8,13,18,23,26,29,32,35,37,47,54,61,72,");
  EXPECT_EQ(found["DetailHeading3"].substr(0, 28), "JOB    PHAS AREA TASK CO    ");
  EXPECT_EQ(found["CostType5"], "S,SUBCONTRACTORS ,0");
  EXPECT_EQ(found["CostType1"], "L,LABOR          ,3");
  // The days before December in a year that is not a leap year: 365 - 31.
  EXPECT_EQ(found["DaysBeforeMonth12"], "334");
  EXPECT_EQ(found["BillingVarName"], ",LX1,LX14");
  EXPECT_EQ(found["FormulaConstCount"], "1");
  EXPECT_EQ(found["HoldFileOpen"], "1");
  // The files, open under their numbers; 19 and 24 unused; JCONE closed
  // again (13 is now the job master).
  const std::map<int, std::string> open = {
      {13, "JCJOBMST"}, {14, "JCLVLUNT"}, {15, "JCINCMST"}, {16, "JCCSTMST"}, {17, "JCHSTTRN"},
      {18, "JCCSTTOT"}, {21, "TEKAHOLD"}, {22, "ARONE"}, {23, "ARDEFLTS"}, {25, "MIVOBIL1"},
      {26, "MIVOBIL2"}, {27, "MIVOHDR"}, {28, "MIVOLIN"}};
  // rfind from position 0 tests for a prefix, so name and status are compared while record length
  // and path may differ by file.
  for (const auto& [n, name] : open) EXPECT_EQ(found["File" + std::to_string(n)].rfind(name + ",1,", 0), 0u) << n;
  // The record length is the sum of the two header parts, 317 + 883.
  EXPECT_EQ(found["File27"], "MIVOHDR,1,1200,path");
  EXPECT_EQ(found["File20"], "MIVOSC3.TMP,-3,100,path");
  EXPECT_EQ(found["File19"], ",0,0,-");
  EXPECT_EQ(found["File24"], ",0,0,-");
  EXPECT_EQ(found["ScratchRecords"], "20");
  EXPECT_EQ(found["ScratchFirst"], std::string(100, ' '));
  EXPECT_EQ(found["ScratchLast"], std::string(100, ' '));
}

TEST(Mivo, ScratchFileKeepsRecordsBeyondTwentyAndWithoutHoldingFileSlot21StaysFree) {
  DemoInstallation demo;
  // This first run creates the scratch file that the test then lengthens.
  ASSERT_FALSE(demo.RunInvoiceEntry().empty());
  fs::path scratch;
  for (auto& e : fs::recursive_directory_iterator(demo.inst().Path("users")))
    if (e.path().filename() == "MIVOSC3.TMP") scratch = e.path();
  ASSERT_FALSE(scratch.empty());
  std::string old = e2e::ReadFile(scratch.string());
  // The first pass cuts the file down to its blank first record; each later one appends 100 bytes
  // of a single letter. Record 30 gets 'A' + 30 % 26, which is 'E', the letter expected as
  // ScratchLast below.
  for (int n = 1; n <= 30; ++n) old.resize(100 * static_cast<size_t>(n), static_cast<char>('A' + n % 26));
  e2e::WriteFile(scratch.string(), old);
  // Without this file the next run has nothing to open under number 21.
  demo.Recutil("delete " + demo.Data("TEKAHOLD"));
  auto found = demo.RunInvoiceEntry();
  EXPECT_EQ(found["ScratchRecords"], "30");
  EXPECT_EQ(found["ScratchFirst"], std::string(100, ' '));
  EXPECT_EQ(found["ScratchLast"], std::string(100, 'E'));
  EXPECT_EQ(found["File21"], "TEKAHOLD,0,0,-");  // the name of the test, the slot free
  EXPECT_EQ(found["HoldFileOpen"], "0");
}

TEST(Mivo, CounterOfOneWhenTheControlRecordHasNoUsableNumber) {
  DemoInstallation demo;
  demo.ReplaceControlFile("ARONE", ControlRecord("R9"));  // the counter bytes blank
  EXPECT_EQ(demo.RunInvoiceEntry()["InvoiceCounterValue"], "1");
  demo.ReplaceControlFile("ARONE", ControlRecord("R1"));  // no "R9"
  EXPECT_EQ(demo.RunInvoiceEntry()["InvoiceCounterValue"], "1");
  const float fraction = 12.5f;
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &fraction, 4);
  // Two code bytes and ten blanks put the float at index 12 to 15. It holds 12.5, which is not a
  // whole number, so the counter is expected to fall back to 1.
  demo.ReplaceControlFile("ARONE", ControlRecord("R9", std::string(10, ' ') + bytes));
  EXPECT_EQ(demo.RunInvoiceEntry()["InvoiceCounterValue"], "1");
}

TEST(Mivo, MissingOrDamagedLevelsSendTheUserBackToTheMenu) {
  // The explicit length 2 keeps the zero byte, at which a plain literal would end. Low byte first,
  // 0x19 0x00 is 25, more than the whole job key of 20.
  const std::string damaged = std::string("\x19\x00", 2) + std::string(30, ' ');  // level 1 of 25
  // The first case has no "R2" record at all, the second has one with an impossible length. Each
  // gets its own installation, so no probe file can exist before the run.
  for (const std::string& jcone : {ControlRecord("R9", "2"), ControlRecord("R2", damaged)}) {
    DemoInstallation demo;
    demo.ReplaceControlFile("JCONE", jcone);
    const std::string out = demo.inst().Path("probe.txt");
    // Not RunInvoiceEntry, because the keys differ: an Enter comes before the Esc that leaves the
    // menu.
    auto r = demo.inst().Run("TOLVIN", "1<Enter><Esc>", {}, {"MIVOPROBE_OUT=" + out});
    EXPECT_FALSE(fs::exists(out)) << "the billing program was started";
    EXPECT_NE(r.log.find("JOB LEVELS (JCONE R2)"), std::string::npos) << r.log;
    // The menu's text is in the log from the start as well, so the search begins at the message; a
    // hit after it shows that the menu came back.
    EXPECT_NE(r.log.find("Invoice Entry", r.log.find("JOB LEVELS")), std::string::npos);
    EXPECT_EQ(r.exit_code, 0) << r.log;
  }
}

}  // namespace
