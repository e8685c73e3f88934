// DURAENT's recording in this process over a copy of the demo installation,
// with another user's handle on DURA: the records a correction loaded are
// deleted only as they were loaded; one changed or deleted meanwhile undoes
// the recording, and records another user added are left alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "frame/frame.h"
#include "frame/program_forms.h"
#include "inventory/duraent.h"
#include "inventory/line_layout.h"
#include "outside/menu_area.h"
#include "recman/status_codes.h"
#include "records/inventory_files.h"
#include "runtime/rt.h"
#include "runtime/settings.h"
#include "tests/e2e/harness.h"
#include "tests/inventory/dura_handle.h"

namespace {

using inventory_test::DuraHandle;

struct ScriptEnded {};

e2e::Installation& TheInstallation() {
  static e2e::Installation installation;
  static const bool made = [] {
    const bool ok = e2e::MakeDemoHome(installation, {.programs_of_this_build = false, .honour_faults = false});
    ::setenv("SUITE_HOME", installation.home().c_str(), 1);
    ::setenv("TMPDIR", installation.Path("tmp").c_str(), 1);
    rt::SetScriptEndHandler([] { throw ScriptEnded{}; });
    return ok;
  }();
  EXPECT_TRUE(made);
  return installation;
}

std::string Recutil(const std::string& args) { return inventory_test::Recutil(TheInstallation(), args); }

std::string DuraPath() { return TheInstallation().Path("c/SUITE/DATA/DURA"); }
std::string Dump() { return Recutil("dump " + DuraPath()); }

// DURA as the demo made it.
void RestoreDura() {
  Recutil("create " + DuraPath() + " length 110 " + records::InventoryTransaction::kKeys + " --replace");
  Recutil("load " + DuraPath() + " " DEMO_STORE_DIR "/DURA.rec --hex");
}

// A correction of the HILL01 transactions (by job), loaded into the work
// file; the fixture's DURA is the demo's again for every test.
class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    TheInstallation();
    RestoreDura();
    std::string error;
    ASSERT_TRUE(rt::InitHeadlessScreen("<Enter>", "", error)) << error;
    outside::FillCommonPart(area_.common, rt::CurrentSettings(), "IV");
    auto& t = area_.duraent;
    t.EntryMode = 1;
    t.SelectKeyNumber = 1;
    t.FilterType[1] = 3;
    t.FilterPos[1] = 70;
    t.FilterLen[1] = 20;
    t.FilterValue[1] = "HILL01*";
    t.FilterValue[2] = "HILL01*";
    f_ = std::make_unique<frame::Frame>(area_, frame::DuraentForm());
    f_->AttachSharedArea();
    f_->MessageSetUpDone = 1;
    f_->OpenFile(inventory::kTransactionFile, "DURA", -1, 110);
    f_->OpenFile(inventory::kWorkFile, "IVTRAN.TMP", -3, 106);
    before_ = Dump();
    ASSERT_EQ(inventory::LoadSelection(*f_, s_), 0);
    ASSERT_EQ(s_.Loaded.size(), 2u);
  }
  void TearDown() override {
    for (int n : {inventory::kTransactionFile, inventory::kWorkFile}) {
      f_->CurrentFile = n;
      f_->CloseDataFile();
    }
  }

  frame::JobCostArea area_;
  std::unique_ptr<frame::Frame> f_;
  inventory::DuraentState s_;
  std::string before_;
};

TEST_F(Recording, ALoadedRecordChangedMeanwhileUndoesTheRecording) {
  DuraHandle other(TheInstallation(), 1);
  std::string record;
  ASSERT_EQ(other.Get("CU-PIPE-075", "00001", record, 0), 0);
  record.replace(53, 10, "41        ");
  ASSERT_EQ(other.Update(record), 0);
  const std::string changed = Dump();
  EXPECT_EQ(inventory::RecordEntries(*f_, s_), recman::status::kConflict);
  EXPECT_EQ(Dump(), changed);
}

TEST_F(Recording, ALoadedRecordDeletedMeanwhileUndoesTheRecording) {
  DuraHandle other(TheInstallation(), 1);
  std::string record;
  ASSERT_EQ(other.Get("ROMEX-12-2", "00002", record, 0), 0);
  ASSERT_EQ(other.Delete(), 0);
  const std::string deleted = Dump();
  EXPECT_EQ(inventory::RecordEntries(*f_, s_), recman::status::kConflict);
  EXPECT_EQ(Dump(), deleted);
}

TEST_F(Recording, RecordsAnotherUserAddedInTheRangeStay) {
  DuraHandle other(TheInstallation(), 1);
  records::InventoryTransaction t;
  t.item = "STUD-2X4-08";
  t.location = "00002";
  t.job_number = "HILL01SITE";
  t.units = "3";
  ASSERT_EQ(other.Insert(t.Pack()), 0);
  // Every loaded line is cleared: the two loaded records go, the new one stays.
  for (long n = 1; n <= 15; ++n) inventory::PutWorkRecord(*f_, n, inventory::BlankLine());
  EXPECT_EQ(inventory::RecordEntries(*f_, s_), 0);
  const std::string after = Dump();
  EXPECT_EQ(after.find("HILL01PLMB"), std::string::npos);
  EXPECT_EQ(after.find("HILL01ELEC"), std::string::npos);
  EXPECT_NE(after.find("HILL01SITE"), std::string::npos);
  EXPECT_NE(after.find("RIVR02ELEC"), std::string::npos);
}

TEST_F(Recording, AStarLowerLimitStartsAtTheFirstKey) {
  area_.duraent.FilterValue[1] = "*";
  area_.duraent.FilterValue[2] = "*";
  EXPECT_EQ(inventory::LoadSelection(*f_, s_), 0);
  EXPECT_EQ(s_.Loaded.size(), 4u);
  EXPECT_EQ(s_.PageCount, 1);
}

}  // namespace
