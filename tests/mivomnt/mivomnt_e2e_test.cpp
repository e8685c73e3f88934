// MIVOMNT end to end: the receivables menu starts it on a fresh copy of the
// demo installation (billing formats CP and RT, accounts in GLACCT); key
// scripts add, inquire, browse, change and delete formats, and the stored
// records are read back with recutil.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "records/record_fields.h"
#include "tests/e2e/harness.h"

namespace {

using e2e::Dumps;
using e2e::Row;

// The byte where `column` starts in a UTF-8 screen row.
size_t ColumnByte(const std::string& line, int column) {
  size_t i = 0;
  for (int c = 1; c < column && i < line.size(); ++c) {
    ++i;
    while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

// Some screen of the log shows `text` (UTF-8) on `row` from `column`.
bool Shown(const std::string& log, int row, int column, const std::string& text) {
  for (const auto& dump : Dumps(log)) {
    const std::string line = Row(dump, row);
    if (line.compare(ColumnByte(line, column), text.size(), text) == 0) return true;
  }
  return false;
}

bool ShownAnywhere(const std::string& log, const std::string& text) {
  return log.find(text) != std::string::npos;
}

class Mivomnt : public ::testing::Test {
 protected:
  Mivomnt() : inst_(std::make_unique<e2e::Installation>("[test]\nfault_injection = true\n")) {
    EXPECT_TRUE(e2e::MakeDemoHome(*inst_));
  }

  void UseSetting(const std::string& from, const std::string& to) { inst_->ChangeSetting(from, to); }

  std::string Data(const std::string& name) const { return inst_->Path("c/SUITE/DATA/" + name); }

  std::string Recutil(const std::string& args) const { return inst_->Recutil(args); }

  // The records of a billing-format file by billing key, as stored.
  std::map<std::string, std::string> Records(const std::string& file) const {
    std::map<std::string, std::string> records;
    for (const std::string& record : e2e::DumpedRecords(Recutil("dump " + Data(file))))
      records[record.substr(0, 2)] = record;
    return records;
  }

  // Arms `count` calls of `operation` on `file` to give `status`.
  void Arm(const std::string& file, int operation, int status) const {
    Recutil("fault " + Data(file) + " " + std::to_string(operation) + " " +
            std::to_string(status) + " --count 1");
  }

  // The menu's entry 2, then `keys` in MIVOMNT, Esc back to the menu and
  // Esc out of it.
  e2e::RunResult Run(const std::string& keys) const {
    return inst_->Run("TOLVIN", "2" + keys + "<Esc><Esc>");
  }

  std::unique_ptr<e2e::Installation> inst_;
};

// Format ZZ on all three screens: key, description and options; row 1's
// names and row 17's value; formula line 1 with flags and accounts.
const char* const kAddZZ =
    "<Alt-A>ZZTEST FORMAT<Enter>NYY"
    "<Alt-2>ROW ONE<Enter>VA<Enter>VB<Enter><End><Shift-Tab>1500.5<Enter>"
    "<Alt-3>LINE ONE<Enter>VA+VB*2<Enter>YB1100000040000000<F1>";

TEST_F(Mivomnt, AddStoresBothRecordsAsLaidOut) {
  const e2e::RunResult r = Run(std::string(kAddZZ));
  EXPECT_EQ(r.exit_code, 0) << r.screen;
  auto headers = Records("MIVOBIL1");
  auto details = Records("MIVOBIL2");
  ASSERT_EQ(headers.count("ZZ"), 1u) << r.log.substr(r.log.size() > 4000 ? r.log.size() - 4000 : 0);
  ASSERT_EQ(details.count("ZZ"), 1u);
  const std::string& h = headers["ZZ"];
  const std::string& d = details["ZZ"];
  ASSERT_EQ(h.size(), 410u);
  ASSERT_EQ(d.size(), 1200u);
  EXPECT_EQ(h.substr(0, 32), "ZZTEST FORMAT" + std::string(19, ' '));
  EXPECT_EQ(h.substr(32, 3), "NYY");
  EXPECT_EQ(h.substr(35, 20), "ROW ONE   VA   VB   ");
  EXPECT_EQ(h.substr(55, 280), std::string(280, ' '));
  EXPECT_EQ(h.substr(371, 20), std::string(20, ' '));
  EXPECT_DOUBLE_EQ(records::GetReal(h, 392), 1500.5);
  EXPECT_DOUBLE_EQ(records::GetReal(h, 400), 0);
  EXPECT_DOUBLE_EQ(records::GetReal(h, 356), 0);
  EXPECT_EQ(h.substr(407), "   ");
  EXPECT_EQ(d.substr(0, 2), "ZZ");
  EXPECT_EQ(d.substr(2, 35), "LINE ONE" + std::string(27, ' '));
  EXPECT_EQ(d.substr(37, 30), "VA+VB*2" + std::string(23, ' '));
  EXPECT_EQ(d.substr(67, 18), "YB1100000040000000");
  EXPECT_EQ(d.substr(85), std::string(1115, ' '));
  // The account captions of row 23.
  EXPECT_TRUE(Shown(r.log, 23, 3, "DB ACCT: ACCOUNTS RECEIVABLE"));
  EXPECT_TRUE(Shown(r.log, 23, 43, "CR ACCT: CONTRACT REVENUE"));
}

TEST_F(Mivomnt, ScreensShowTheirTextsInPlace) {
  const e2e::RunResult r = Run("<F1><Alt-2><Alt-3>");
  EXPECT_TRUE(Shown(r.log, 2, 18, "A/R -to- J/C BILLING FORMATS - Screen 1 of 3"));
  EXPECT_TRUE(Shown(r.log, 3, 11, "  Add  Change  Delete  Inquire  First  Last  Next  Prior  "));
  EXPECT_TRUE(Shown(r.log, 8, 19, "\u25BABILLING KEY\u25C4"));
  EXPECT_TRUE(Shown(r.log, 13, 19, " LOAD ORIGINAL DETAIL     (Y/N/1-4) "));
  EXPECT_TRUE(Shown(r.log, 8, 34, "CP"));
  EXPECT_TRUE(Shown(r.log, 9, 34, "COST PLUS FEE"));
  EXPECT_TRUE(Shown(r.log, 25, 1,
                    "<F1>=Process, <Alt-2>=Second Screen, <Alt-3>=Third Screen, <Esc>=Return to Menu"));
  EXPECT_TRUE(Shown(r.log, 2, 18, "A/R -to- J/C BILLING FORMATS - Screen 2 of 3"));
  EXPECT_TRUE(Shown(r.log, 4, 29, "ORG   CNG"));
  EXPECT_TRUE(Shown(r.log, 22, 1, "CONSTANT 2     "));
  EXPECT_TRUE(Shown(r.log, 22, 17, "RATE/HR"));
  EXPECT_TRUE(Shown(r.log, 22, 40, "2.5"));
  EXPECT_TRUE(Shown(r.log, 2, 18, "A/R -to- J/C BILLING FORMATS - Screen 3 of 3"));
  EXPECT_TRUE(Shown(r.log, 11, 1, " 4\u2502BILLED COST PLUS FEE"));
  // At rest a formula shows 16 characters, the cells after it stay.
  EXPECT_TRUE(Shown(r.log, 8, 40, "LC+MC+EC+AC+SC+B\u2502N\u2502N\u2502"));
  EXPECT_TRUE(Shown(r.log, 11, 61, "1100-0000\u25024010-0000\u2502"));
}

TEST_F(Mivomnt, InquireByKeyAndByDescription) {
  const e2e::RunResult r = Run("R<F1><F2>\tPROG<F1><F2>\tCOST<F1><F2>Q<F1><Enter>");
  const auto dumps = Dumps(r.log);
  EXPECT_TRUE(Shown(r.log, 9, 34, "PROGRESS BILLING W/ RETAINAGE"));
  EXPECT_TRUE(Shown(r.log, 9, 34, "COST PLUS FEE"));
  EXPECT_TRUE(ShownAnywhere(r.log, "RECORD NOT FOUND"));
}

// The installation copied to another folder (and the first one gone):
// every file of its store opens there, and the programs find their files.
TEST_F(Mivomnt, AnInstallationCopiedElsewhereOpensEveryFile) {
  auto moved = std::make_unique<e2e::Installation>();
  std::filesystem::remove_all(moved->home());
  std::filesystem::copy(inst_->home(), moved->home(), std::filesystem::copy_options::recursive);
  inst_ = std::move(moved);
  const std::string owner = inst_->Path("tmp/owner");
  e2e::WriteFile(owner, "DEMODICT\n");
  std::istringstream listed(Recutil("list"));
  int files = 0;
  for (std::string line; std::getline(listed, line); ++files) {
    const std::string place = line.substr(0, line.find('\t'));
    ASSERT_NE(place.front(), '/') << "kept by its place in the installation: " << line;
    const std::string stat = Recutil("stat " + inst_->Path(place) + " --owner-file " + owner);
    EXPECT_EQ(stat.rfind(inst_->Path(place) + "\nrecords ", 0), 0u) << place << ": " << stat;
  }
  EXPECT_GT(files, 10);
  const e2e::RunResult r = Run("R<F1><F2>\tPROG<F1><F2>\tCOST<F1><F2>Q<F1><Enter>");
  EXPECT_TRUE(Shown(r.log, 9, 34, "PROGRESS BILLING W/ RETAINAGE"));
  EXPECT_TRUE(Shown(r.log, 9, 34, "COST PLUS FEE"));
}

TEST_F(Mivomnt, BrowseFirstLastNextPriorWithKeyEnds) {
  const e2e::RunResult r = Run(
      "<F1>"                // inquire: CP, the first by billing key
      "<Alt-N><F1>"         // RT
      "<Alt-N><F1><Enter>"  // end of the key
      "<Alt-F><F1>"         // CP
      "<Alt-P><F1><Enter>"  // start of the key
      "<Alt-L><F1>");       // RT
  EXPECT_TRUE(ShownAnywhere(r.log, "   END OF KEY - 'BILLING KEY'"));
  EXPECT_TRUE(ShownAnywhere(r.log, "   START OF KEY - 'BILLING KEY'"));
  EXPECT_TRUE(ShownAnywhere(r.log, "Press <ENTER> to continue ."));
  EXPECT_EQ(r.exit_code, 0);
}

// After a format is found by its description, Next and Prior follow the
// descriptions; the detail record's read does not change that.
TEST_F(Mivomnt, NextAfterInquiryByDescriptionFollowsDescriptions) {
  Recutil("load --pad " + Data("MIVOBIL1") + " /dev/stdin <<'EOF'\nAAZEBRA\nEOF");
  const e2e::RunResult r = Run("\tPROG<F1><Alt-N><F1><Alt-N><F1><Enter>");
  EXPECT_TRUE(Shown(r.log, 9, 34, "ZEBRA"));
  EXPECT_TRUE(ShownAnywhere(r.log, "   END OF KEY - 'DESCRIPTION'"));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(ShownAnywhere(r.log, "RETURNING TO MENU") && !ShownAnywhere(r.log, "ZEBRA"));
}

TEST_F(Mivomnt, ChangeAndDelete) {
  Run(std::string(kAddZZ));
  const e2e::RunResult r = Run("ZZ<F1><Alt-C>\tCHANGED<Enter><F1>");
  ASSERT_EQ(Records("MIVOBIL1").count("ZZ"), 1u) << r.screen;
  EXPECT_EQ(Records("MIVOBIL1")["ZZ"].substr(2, 30), "CHANGED" + std::string(23, ' '));
  EXPECT_EQ(Records("MIVOBIL2")["ZZ"].substr(2, 8), "LINE ONE");
  Run("ZZ<F1><Alt-D><F1>");
  EXPECT_EQ(Records("MIVOBIL1").count("ZZ"), 0u);
  EXPECT_EQ(Records("MIVOBIL2").count("ZZ"), 0u);
  EXPECT_EQ(Records("MIVOBIL1").count("CP"), 1u);
}

// Change and Delete act only on the format the screen shows.
TEST_F(Mivomnt, ChangeAndDeleteNeedTheFormatShown) {
  const std::string cp = Records("MIVOBIL1")["CP"];
  const e2e::RunResult r =
      Run("CP<F1>Q<F1><Enter><Alt-C>\tOTHER NAME<Enter><F1><Enter>"
          "<F2>CP<F1><Enter><Alt-I>CP<F1>RT<Alt-D><F1><Enter>");
  EXPECT_GE(static_cast<int>(Dumps(r.log).size()), 1);
  EXPECT_EQ(Records("MIVOBIL1")["CP"], cp);
  EXPECT_EQ(Records("MIVOBIL1").count("RT"), 1u);
  EXPECT_EQ(Records("MIVOBIL2").count("RT"), 1u);
  EXPECT_EQ(Records("MIVOBIL1").count("Q "), 0u);
  EXPECT_TRUE(ShownAnywhere(r.log, "RECORD NOT FOUND"));
}

// A failed detail write takes the header write back with it.
TEST_F(Mivomnt, FailedDetailInsertLeavesNoHeader) {
  Arm("MIVOBIL2", 2, 10);
  const e2e::RunResult r = Run(std::string(kAddZZ) + "<Enter>");
  EXPECT_EQ(Records("MIVOBIL1").count("ZZ"), 0u) << r.screen;
  EXPECT_EQ(Records("MIVOBIL2").count("ZZ"), 0u);
}

TEST_F(Mivomnt, ConflictOnTheDetailUndoesTheChange) {
  const std::string cp = Records("MIVOBIL1")["CP"];
  Arm("MIVOBIL2", 3, 80);
  Run("CP<F1><Alt-C>\tNEW NAME<Enter><F1><Enter><Enter>");
  EXPECT_EQ(Records("MIVOBIL1")["CP"], cp);
}

// An orphan detail left by an older failure is replaced by the new one.
TEST_F(Mivomnt, AddOverAnOrphanDetail) {
  Recutil("load --pad " + Data("MIVOBIL2") + " /dev/stdin <<'EOF'\nZZOLD LINE\nEOF");
  Run(std::string(kAddZZ));
  ASSERT_EQ(Records("MIVOBIL1").count("ZZ"), 1u);
  EXPECT_EQ(Records("MIVOBIL2")["ZZ"].substr(2, 8), "LINE ONE");
}

// The caption after a failed account look-up never shows the account read
// before it.
TEST_F(Mivomnt, AccountCaptionAfterAFailedLookUp) {
  const e2e::RunResult r = Run("<Alt-3>\t\t\t\t1100000099999999<Alt-1>");
  EXPECT_TRUE(Shown(r.log, 23, 3, "DB ACCT: ACCOUNTS RECEIVABLE"));
  EXPECT_TRUE(Shown(r.log, 23, 43, "CR ACCT: ** NOT FOUND **"));
  EXPECT_FALSE(Shown(r.log, 23, 43, "CR ACCT: ACCOUNTS RECEIVABLE"));
}

TEST_F(Mivomnt, ReadOnlyUserMayBrowseButNotWrite) {
  UseSetting("right = \"\"", "right = \"R\"");
  const e2e::RunResult r = Run(std::string(kAddZZ) + "<Enter><Alt-I><F2><F1>");
  EXPECT_TRUE(Shown(r.log, 25, 1, "Access Denied  -  Press <Enter> to continue"));
  EXPECT_EQ(Records("MIVOBIL1").count("ZZ"), 0u);
  EXPECT_TRUE(Shown(r.log, 9, 34, "COST PLUS FEE"));
}

// On screens 2 and 3 a row up or down that would pass the first or the
// last field stops there: row 22's name goes down to the last field, line
// 1's formula up to field 1.
TEST_F(Mivomnt, RowStepsStopAtTheFirstAndLastField) {
  const e2e::RunResult r = Run(
      "<Alt-A>YY<Alt-2><End><Shift-Tab><Shift-Tab><Shift-Tab><Shift-Tab><Down>7<Enter>"
      "<Alt-3><Tab><Up>ABC<F1>");
  auto headers = Records("MIVOBIL1");
  ASSERT_EQ(headers.count("YY"), 1u) << r.screen;
  EXPECT_DOUBLE_EQ(records::GetReal(headers["YY"], 400), 7);
  EXPECT_EQ(headers["YY"].substr(371, 20), std::string(20, ' '));
  const std::string d = Records("MIVOBIL2")["YY"];
  EXPECT_EQ(d.substr(2, 35), "ABC" + std::string(32, ' '));
  EXPECT_EQ(d.substr(37, 30), std::string(30, ' '));
}

// The accumulate flag (field 6 of screen 1) must hold Y or N whichever key
// leaves it, and before the process key is taken: a flag deleted to blank
// keeps the cursor there until N is typed.
class MivomntFlagLeft : public Mivomnt, public ::testing::WithParamInterface<const char*> {};

TEST_P(MivomntFlagLeft, IsCheckedBeforeTheCursorGoes) {
  const std::string cp = Records("MIVOBIL1")["CP"];
  ASSERT_EQ(cp.size(), 410u);
  const e2e::RunResult r =
      Run(std::string("CP<F1><Alt-C><End><Del>") + GetParam() + "<F1>N<F1><Enter>");
  const std::string stored = Records("MIVOBIL1")["CP"];
  ASSERT_EQ(stored.size(), 410u) << r.screen;
  EXPECT_EQ(stored[34], 'N');
  EXPECT_EQ(stored.substr(0, 34), cp.substr(0, 34));
  EXPECT_EQ(stored.substr(35), cp.substr(35));
}

INSTANTIATE_TEST_SUITE_P(Keys, MivomntFlagLeft,
                         ::testing::Values("<Up>", "<Shift-Tab>", "<PgUp>", "<Home>", "<Alt-2>", ""),
                         [](const auto& info) { return "Key" + std::to_string(info.index); });

TEST_F(Mivomnt, EscReturnsToTheMenu) {
  const e2e::RunResult r = Run("<Alt-3><Esc>");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(ShownAnywhere(r.log, "RETURNING TO MENU"));
  EXPECT_TRUE(ShownAnywhere(r.log, "Billing Formats Maintenance"));
}

}  // namespace
