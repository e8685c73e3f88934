// DURAENT end to end: the inventory menu MERKAS starts it on a fresh copy of
// the demo installation (items CU-PIPE-075, ROMEX-12-2, STUD-2X4-08; four
// transactions in DURA); key scripts enter and correct transactions, and
// DURA is read back with recutil.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "recman/record_text.h"
#include "recman/status_codes.h"
#include "records/inventory_files.h"
#include "runtime/text.h"
#include "tests/e2e/harness.h"
#include "tests/inventory/dura_handle.h"

namespace {

using inventory_test::DemoRecords;
using inventory_test::Dura;
using inventory_test::DuraHandle;
using inventory_test::kPipe;
using inventory_test::kRomex;
using inventory_test::kStud;
using inventory_test::LineKeys;

class Duraent : public ::testing::Test {
 protected:
  Duraent() : inst_(std::make_unique<e2e::Installation>("[test]\nfault_injection = true\n")) {
    EXPECT_TRUE(e2e::MakeDemoHome(*inst_));
  }

  std::string Data(const std::string& name) const { return inst_->Path("c/SUITE/DATA/" + name); }

  std::string Recutil(const std::string& args) const { return inventory_test::Recutil(*inst_, args); }

  // DURA's records along key 0, as recutil dumps them.
  std::vector<std::string> DuraRecords() const {
    std::string errors;
    std::vector<std::string> records = e2e::DumpedRecords(Recutil("dump " + Data("DURA")), &errors);
    EXPECT_EQ(errors, "");
    return records;
  }

  // recutil's dump of these records (loaded into a file of DURA's layout).
  std::string DumpOf(const std::vector<std::string>& records) const {
    const std::string file = inst_->Path("c/SUITE/DATA/EXPECTED");
    Recutil("delete " + file);
    Recutil(std::string("create ") + file + " length 110 " + records::InventoryTransaction::kKeys);
    std::string lines;
    for (const std::string& r : records) lines += recman::RecordToText(r) + "\n";
    e2e::WriteFile(inst_->Path("tmp/expected"), lines);
    Recutil("load " + file + " " + inst_->Path("tmp/expected"));
    return Recutil("dump " + file);
  }

  void Arm(int operation, int status, int count = 1) const {
    Recutil("fault " + Data("DURA") + " " + std::to_string(operation) + " " + std::to_string(status) +
            " --count " + std::to_string(count));
  }

  // MERKAS, its entry `entry`, then `keys`, and Esc out of the menu.
  e2e::RunResult Run(const std::string& entry, const std::string& keys) const {
    return inst_->Run("MERKAS", entry + keys + "<Esc>");
  }

  std::unique_ptr<e2e::Installation> inst_;
};

TEST_F(Duraent, LinesOnTwoPagesAreRecordedInPageOrder) {
  const std::string keys = LineKeys("STUD-2X4-08", "00002", "12", "050196", "OAKS03", "FRAM", "M") +
                           "<PgDn>" + LineKeys("CU-PIPE-075", "", "7", "050296", "HILL01", "PLMB", "L") +
                           "<PgUp><F1><Esc>";
  const e2e::RunResult r = Run("1", keys);
  EXPECT_EQ(r.exit_code, 0) << r.screen;
  std::vector<std::string> expected = DemoRecords();
  expected.insert(expected.begin() + 1, Dura("CU-PIPE-075", kPipe, "00001", "7", "050296", "HILL01PLMB", "L"));
  expected.push_back(Dura("STUD-2X4-08", kStud, "00002", "12", "050196", "OAKS03FRAM", "M"));
  EXPECT_EQ(Recutil("dump " + Data("DURA")), DumpOf(expected)) << r.screen;
  EXPECT_NE(r.log.find("ENTER INV TO J/C TRANSACTIONS"), std::string::npos);
  EXPECT_NE(r.log.find("PAGE  2"), std::string::npos);
}

// The HILL01 transactions by job: ROMEX-12-2 of phase ELEC on line 1,
// CU-PIPE-075 of phase PLMB on line 2. Line 1's units become 9 (typed over
// at position 1), line 2 is cleared with F2.
const char* const kSelectHill = "2<Enter>HILL01*<Enter>HILL01*<Enter>";
const char* const kCorrectHill = "<Enter><Enter><Enter>9<Enter><Down><F2>";

TEST_F(Duraent, SelectedByPatternCorrectedAndRecordedInPlace) {
  const e2e::RunResult r = Run("2", std::string(kSelectHill) + kCorrectHill + "<F1><Enter>");
  EXPECT_EQ(r.exit_code, 0) << r.screen;
  std::vector<std::string> expected = DemoRecords();
  expected.erase(expected.begin());  // CU-PIPE-075 of HILL01 cleared
  expected[1] = Dura("ROMEX-12-2", kRomex, "00002", "9", "042296", "HILL01ELEC", "M");
  EXPECT_EQ(Recutil("dump " + Data("DURA")), DumpOf(expected)) << r.screen;
  EXPECT_NE(r.log.find("CORRECT INV TO J/C TRANSACTIONS"), std::string::npos);
  EXPECT_NE(r.log.find("DOBRELAS - program of another module"), std::string::npos);
}

TEST_F(Duraent, DatesSelectByYearMonthDayAndTheRestStays) {
  // April 10 to April 20 of 1996: RIVR02's ROMEX (0410) and OAKS03's studs
  // (0415); both cleared.
  const e2e::RunResult r = Run("2", "3<Enter>960410<Enter>960420<Enter><F2><Down><F2><F1><Enter>");
  std::vector<std::string> expected = DemoRecords();
  expected.erase(expected.begin() + 3);
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(Recutil("dump " + Data("DURA")), DumpOf(expected)) << r.screen;
}

TEST_F(Duraent, EmptyingTheFileKeepsOnlyTheCorrectedLines) {
  const e2e::RunResult r = Run("3", std::string(kSelectHill) + kCorrectHill + "<F1><Enter>");
  EXPECT_EQ(Recutil("dump " + Data("DURA")),
            DumpOf({Dura("ROMEX-12-2", kRomex, "00002", "9", "042296", "HILL01ELEC", "M")}))
      << r.screen;
}

TEST_F(Duraent, EscapeLeavesDuraAsItWas) {
  const std::string before = Recutil("dump " + Data("DURA"));
  // Enter mode without a change: straight back to the menu.
  e2e::RunResult r = Run("1", "<Esc>");
  EXPECT_EQ(r.exit_code, 0);
  // Correct mode after a change: the question, N goes on, Y leaves.
  r = Run("2", std::string(kSelectHill) + kCorrectHill + "<Esc>N<Enter><Esc>Y<Enter>");
  EXPECT_EQ(r.exit_code, 0) << r.screen;
  EXPECT_NE(r.log.find("Abort without processing entries (Y/N)?"), std::string::npos);
  EXPECT_EQ(r.log.find("DOBRELAS - program"), std::string::npos);
  // Esc on page 2 goes to page 1 first.
  r = Run("1", "<PgDn>X<Esc><Esc>Y<Enter>");
  EXPECT_NE(r.log.find("PAGE  2"), std::string::npos);
  EXPECT_EQ(Recutil("dump " + Data("DURA")), before);
  EXPECT_EQ(r.exit_code, 0) << r.screen;
}

// Esc after a change made by any key, not only by typing, asks before
// the change is dropped; keys that change nothing do not ask.
TEST_F(Duraent, EveryChangeOfAPageIsAskedAboutOnEscape) {
  const std::string before = Recutil("dump " + Data("DURA"));
  struct Case {
    const char* what;
    const char* keys;  // on line 1 of the HILL01 correction
    bool changes;
  };
  const Case cases[] = {
      {"Delete", "<Del>", true},
      {"Backspace", "<Right><Backspace>", true},
      {"F3 in a blank line", "<Down><Down><F3>", true},
      {"F8 to the next item", "<F8>", true},
      {"the default location", "<Down><Down><Enter><Enter><Enter>", true},
      {"look-ups and moves only", "<Enter><Enter><Enter><Down><Up>", false},
  };
  for (const Case& c : cases) {
    const e2e::RunResult r = Run("2", std::string(kSelectHill) + c.keys + "<Esc>" + (c.changes ? "Y<Enter>" : ""));
    EXPECT_EQ(r.log.find("Abort without processing entries") != std::string::npos, c.changes) << c.what << "\n"
                                                                                              << r.screen;
    EXPECT_EQ(r.exit_code, 0) << c.what << "\n" << r.screen;
    EXPECT_EQ(Recutil("dump " + Data("DURA")), before) << c.what;
  }
}

// A fault armed for a call inside the recording's transaction is counted
// down inside it too, so the abort arms it again: each case disarms it.
TEST_F(Duraent, AFailedWriteUndoesTheWholeRecordingAndKeepsThePages) {
  const std::string before = Recutil("dump " + Data("DURA"));
  // The first insert of the correction fails after the deletes: they are
  // undone; the pages stay as typed (F1 meets the fault again).
  Arm(2, 5);
  e2e::RunResult r = Run("2", std::string(kSelectHill) + kCorrectHill + "<F1><Enter><F1><Enter><Esc>");
  EXPECT_NE(r.log.find("NOT RECORDED - Page 1 Line 1: "), std::string::npos) << r.screen;
  EXPECT_EQ(r.log.find("DOBRELAS - program"), std::string::npos);
  EXPECT_EQ(Recutil("dump " + Data("DURA")), before);
  Arm(2, 5, 0);
  // An update conflict on a delete: the frame's line, then nothing stays.
  Arm(4, 80);
  r = Run("2", std::string(kSelectHill) + kCorrectHill + "<F1><Enter><Enter><Esc>");
  EXPECT_NE(r.log.find("UPDATE CONFLICT"), std::string::npos) << r.screen;
  EXPECT_NE(r.log.find("NOT RECORDED: Record changed by another user"), std::string::npos) << r.screen;
  EXPECT_EQ(Recutil("dump " + Data("DURA")), before);
  Arm(4, 80, 0);
  r = Run("2", std::string(kSelectHill) + kCorrectHill + "<F1><Enter>");
  EXPECT_NE(r.log.find("DOBRELAS - program"), std::string::npos);
  std::vector<std::string> expected = DemoRecords();
  expected.erase(expected.begin());
  expected[1] = Dura("ROMEX-12-2", kRomex, "00002", "9", "042296", "HILL01ELEC", "M");
  EXPECT_EQ(Recutil("dump " + Data("DURA")), DumpOf(expected)) << r.screen;
}

TEST_F(Duraent, AReadOnlyUserMayNotRecord) {
  inst_->ChangeSetting("right = \"\"", "right = \"R\"");
  const std::string before = Recutil("dump " + Data("DURA"));
  const e2e::RunResult r =
      Run("1", LineKeys("CU-PIPE-075", "", "7", "050296", "HILL01", "PLMB", "L") + "<F1><Enter><Esc>");
  EXPECT_NE(r.log.find("Access Denied"), std::string::npos) << r.screen;
  EXPECT_EQ(Recutil("dump " + Data("DURA")), before);
}

// The processes of this installation named `name`: those whose
// environment names its folder, so that no other run is ever touched.
std::vector<pid_t> ProcessesOf(const std::string& home, const std::string& name) {
  std::vector<pid_t> pids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string comm = e2e::ReadFile(entry.path().string() + "/comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    if (comm != name) continue;
    const std::string environ = e2e::ReadFile(entry.path().string() + "/environ");
    if (environ.find("SUITE_HOME=" + home + std::string(1, '\0')) == std::string::npos) continue;
    pids.push_back(static_cast<pid_t>(std::stol(pid)));
  }
  return pids;
}

// Line 1: an unknown item and an item not stocked at the location are
// refused and typed again, a month 13 sends the cursor back to the month,
// F8 browses the allowed types (E, then round to L). Line 2: F3 repeats the
// item, Enter in the month puts in today's date, the job comes from the zoom
// window (its first job, HILL01).
TEST_F(Duraent, LookUpsDefaultsAndTheZoomWindow) {
  const std::string keys =
      "ZZZ<Enter>CU-PIPE-075<Enter><Enter>00002" "00001" "5<Enter>" "130196" "011596"
      "HILL01PLMB<Enter><Enter><Enter><F8><F8><Enter><Enter>"
      "<F3><Enter><Enter>2<Enter><Enter><#233><Enter>ELEC<Enter><Enter><Enter>M<Enter><F1><Esc>";
  const e2e::RunResult r = Run("1", keys);
  EXPECT_EQ(r.exit_code, 0) << r.screen;
  EXPECT_GE(r.beeps, 3);
  std::vector<std::string> records = DuraRecords();
  ASSERT_EQ(records.size(), 6u) << r.screen;
  EXPECT_EQ(records[1], Dura("CU-PIPE-075", kPipe, "00001", "5", "011596", "HILL01PLMB", "L"));
  const std::string& second = records[2];  // after the demo's and line 1
  EXPECT_EQ(second.substr(0, 63), Dura("CU-PIPE-075", kPipe, "00001", "2", "", "", "").substr(0, 63));
  EXPECT_EQ(second.substr(69), Dura("", "", "", "", "", "HILL01ELEC", "M").substr(69));
  EXPECT_NE(second.substr(63, 6).find_first_of("0123456789"), std::string::npos);
  EXPECT_NE(r.log.find("Jobs"), std::string::npos);
  EXPECT_NE(r.log.find("EQUIPMENT"), std::string::npos);
}

// F8 in a blank item field browses from the first item, F7 from the last.
TEST_F(Duraent, BrowsingFromABlankItemStartsAtEitherEnd) {
  const e2e::RunResult r = Run("1", LineKeys("<F8>", "00001", "5", "050296", "HILL01", "PLMB", "L") +
                                        LineKeys("<F7>", "00002", "3", "050396", "OAKS03", "FRAM", "M") +
                                        "<F1><Esc>");
  const std::vector<std::string> records = DuraRecords();
  const auto has = [&](const std::string& record) {
    return std::find(records.begin(), records.end(), record) != records.end();
  };
  EXPECT_TRUE(has(Dura("CU-PIPE-075", kPipe, "00001", "5", "050296", "HILL01PLMB", "L"))) << r.screen;
  EXPECT_TRUE(has(Dura("STUD-2X4-08", kStud, "00002", "3", "050396", "OAKS03FRAM", "M"))) << r.screen;
  EXPECT_EQ(records.size(), 6u);
}

// Line 1's job and phase are described in the panel; line 2 has no job:
// leaving its blank levels blanks their descriptions.
TEST_F(Duraent, BlankLevelsOfTheNextLineShowNoDescription) {
  const e2e::RunResult r =
      Run("1", LineKeys("CU-PIPE-075", "00001", "5", "050296", "HILL01", "PLMB", "L") +
                   "CU-PIPE-075<Enter><Enter>00001" "5<Enter>050296<Enter><Enter><Enter><Enter><Enter>"
                   "<Esc>Y<Enter>");
  EXPECT_NE(r.log.find("HILLCREST CLIN"), std::string::npos) << r.log;
  std::string asked;
  for (const std::string& d : e2e::Dumps(r.log))
    if (d.find("Abort without processing entries") != std::string::npos) asked = d;
  ASSERT_NE(asked, "") << r.screen;
  // The demo's level captions, each followed by its description place.
  const std::pair<int, std::string> places[] = {
      {21, "JOB"}, {22, "PHASE"}, {23, "AREA"}, {21, "TASK"}, {22, "CO"}};
  for (const auto& [row, caption] : places)
    EXPECT_NE(e2e::Row(asked, row).find(rt::Fit(caption, 10) + "-" + std::string(14, ' ')), std::string::npos)
        << caption << "\n" << asked;
}

// With the accounts on and no account file open, the user is told at
// start that accounts are not checked; the lines take their accounts as
// they stand.
TEST_F(Duraent, WithoutTheAccountFileAccountsAreSaidToBeUnchecked) {
  const char* const said = "NO ACCOUNT FILE OPEN - ACCOUNTS ARE NOT CHECKED";
  EXPECT_EQ(Run("1", "<Esc>").log.find(said), std::string::npos);
  inst_->ChangeSetting("[10, \"IVDEFLTS\"], [30, \"GLACCT\"]]", "[10, \"IVDEFLTS\"]]");
  const e2e::RunResult r =
      Run("1", "<Enter>" + LineKeys("STUD-2X4-08", "00002", "12", "050196", "OAKS03", "FRAM", "M") + "<F1><Esc>");
  EXPECT_NE(r.log.find(said), std::string::npos) << r.screen;
  EXPECT_EQ(DuraRecords().back(), Dura("STUD-2X4-08", kStud, "00002", "12", "050196", "OAKS03FRAM", "M")) << r.screen;
}

// In insert mode a typed character moves the rest on; Delete pulls it back.
TEST_F(Duraent, InsertAndDeleteInAField) {
  const e2e::RunResult r =
      Run("1", LineKeys("STUD-2X4-08", "00002", "125<Left><Left><Ins>0<Ins><Del>", "050196", "OAKS03", "FRAM", "E") +
                   "<F1><Esc>");
  EXPECT_EQ(DuraRecords().back(), Dura("STUD-2X4-08", kStud, "00002", "105", "050196", "OAKS03FRAM", "E"))
      << r.screen;
}

// Without a usable job-number structure (JCONE empty) DURAENT says so and
// Enter goes back to the menu.
TEST_F(Duraent, MissingJobLevelsSendTheUserBackToTheMenu) {
  Recutil("create " + Data("JCONE") + " length 255 key 1+2 --replace");
  const e2e::RunResult r = Run("1", "<Enter>");
  EXPECT_EQ(r.exit_code, 0) << r.screen;
  EXPECT_NE(r.log.find("<Enter>=Menu"), std::string::npos) << r.screen;
  EXPECT_EQ(r.log.find("ENTER INV TO J/C TRANSACTIONS"), std::string::npos);
}

// DURAENT killed while it records a correction: it has deleted the first
// selected record and waits, retrying, for the lock on the second, which
// this process holds. Nothing of the recording stays; run again, all of it
// does.
TEST_F(Duraent, KilledWhileRecordingLeavesAllOrNothing) {
  inst_->ChangeSetting("delay_count = 200", "delay_count = 1");
  inst_->ChangeSetting("retry_limit = 3", "retry_limit = 32767");
  const std::string before = Recutil("dump " + Data("DURA"));
  auto holder = std::make_unique<DuraHandle>(*inst_, 1);
  ASSERT_EQ(holder->Lock("CU-PIPE-075", "00001"), 0);
  std::thread run([&] { Run("2", std::string(kSelectHill) + kCorrectHill + "<F1>"); });
  // The first record to be deleted is locked by DURAENT from its delete to
  // the end of its transaction; the probe's own brief lock only makes
  // DURAENT retry.
  auto probe = std::make_unique<DuraHandle>(*inst_, 2);
  bool in_recording = false;
  for (int tries = 0; tries < 3000 && !in_recording; ++tries) {
    in_recording = probe->Lock("ROMEX-12-2", "00002") == recman::status::kRecordInUse;
    probe->Unlock();
    if (!in_recording) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  probe.reset();
  EXPECT_TRUE(in_recording) << "DURAENT never held the first deleted record";
  for (const char* name : {"MERKAS", "DURAENT"})
    for (pid_t pid : ProcessesOf(inst_->home(), name)) ::kill(pid, name[0] == 'M' ? SIGSTOP : SIGKILL);
  for (pid_t pid : ProcessesOf(inst_->home(), "MERKAS")) ::kill(pid, SIGKILL);
  run.join();
  holder.reset();
  EXPECT_EQ(Recutil("dump " + Data("DURA")), before);

  const e2e::RunResult r = Run("2", std::string(kSelectHill) + kCorrectHill + "<F1><Enter>");
  std::vector<std::string> expected = DemoRecords();
  expected.erase(expected.begin());
  expected[1] = Dura("ROMEX-12-2", kRomex, "00002", "9", "042296", "HILL01ELEC", "M");
  EXPECT_EQ(Recutil("dump " + Data("DURA")), DumpOf(expected)) << r.screen;
}

}  // namespace
