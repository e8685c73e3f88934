// Emptying files in this process over a throw-away installation whose
// record manager honours armed faults: re-created, purged when the create
// fails, reopened for inserts, and replaced by the initial file's copy.
#include "frame/file_initialise.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "frame/frame.h"
#include "recman/status_codes.h"
#include "runtime/rt.h"
#include "tests/e2e/harness.h"

namespace frame {
namespace {

e2e::Installation& TheInstallation() {
  static e2e::Installation installation("[test]\nfault_injection = true\n");
  static const bool home_set = ::setenv("SUITE_HOME", installation.home().c_str(), 1) == 0;
  (void)home_set;
  return installation;
}

// recutil's output and messages.
std::string Recutil(const std::string& args) { return TheInstallation().Recutil(args + " 2>&1"); }

std::string DataPath(const std::string& name) { return TheInstallation().Path("c/SUITE/DATA/" + name); }

std::string ScreenRow(int row) {
  std::string text;
  for (int c = 1; c <= 80; ++c) text += static_cast<char>(RtScreenFn(row, c, 0));
  return text;
}

constexpr int kSlot = 13;

class FileInitialiseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(TheInstallation().Path("tmp"));
    std::string error;
    ASSERT_TRUE(rt::InitHeadlessScreen("", "", error)) << error;
    auto& c = area_.common;
    c.KeyEscape = "\x1b";
    c.ModuleCodes = "AR JC AP IV GL UT ";
    c.RootPath = "\\SUITE\\";
    c.InitialFilesDir = "INIT";
    c.SubDir = {"DATA", "WORK", "WORK"};
    c.FilePath[0] = "C:";
    c.DriveTableOffset = 20;
    c.FieldKeyTable[20] = "AR";
    ProgramForm form;
    form.name = "FITEST";
    frame_ = std::make_unique<Frame>(area_, form);
    frame_->AttachSharedArea();
    for (int i = 0; i < 12; ++i)
      RtPokeByte(c.SharedAreaSegment, c.SharedAreaOffset + 20 + i, i % 2 == 0 ? 'C' : 'W');
    Recutil("delete " + DataPath("ARFILL"));
    Recutil("create " + DataPath("ARFILL") + " length 10 key 1+4");
    std::string lines;
    for (const char* record : {"A001xxxxxx", "A002xxxxxx", "A003xxxxxx"}) lines += std::string(record) + "\n";
    e2e::WriteFile(TheInstallation().Path("tmp/load"), lines);
    Recutil("load " + DataPath("ARFILL") + " " + TheInstallation().Path("tmp/load"));
    f().CurrentFile = kSlot;
    f().FileName(kSlot) = "ARFILL";
  }

  void Arm(int operation, int status) {
    Recutil("fault " + DataPath("ARFILL") + " " + std::to_string(operation) + " " +
            std::to_string(status) + " --count 1");
  }

  std::string Records() { return Recutil("dump " + DataPath("ARFILL")); }

  void Open() {
    f().FileStatus(kSlot) = -1;
    f().MessageSetUpDone = 1;
    f().OpenDataFile();
  }

  Frame& f() { return *frame_; }

  JobCostArea area_;
  std::unique_ptr<Frame> frame_;
  FileInitialise s_;
};

TEST_F(FileInitialiseTest, AFileNotOpenIsReCreatedEmptyAndLeftClosed) {
  ASSERT_NE(Records(), "");
  EXPECT_EQ(InitializeFile(f(), s_), 0);
  EXPECT_EQ(Records(), "");
  EXPECT_TRUE(f().FilePath(kSlot).empty());
  EXPECT_EQ(f().FileStatus(kSlot), 0);
  EXPECT_NE(Recutil("stat " + DataPath("ARFILL")).find("length 10 key 1+4"), std::string::npos);
  EXPECT_EQ(s_.PurgeCount, 0);
}

TEST_F(FileInitialiseTest, ReopenedFileTakesInserts) {
  Open();
  s_.InitReopenFlag = 1;
  s_.InitReopenState = -1;
  EXPECT_EQ(InitializeFile(f(), s_), 0);
  EXPECT_EQ(s_.InitReopenFlag, 0);
  ASSERT_FALSE(f().FilePath(kSlot).empty());
  EXPECT_EQ(f().FileStatus(kSlot), 1);
  f().RecordBuffer(kSlot) = "B001yyyyyy";
  f().RecordOp = recman::op::kInsert;
  f().KeyNumber = 0;
  f().CallRecordManager();
  EXPECT_EQ(f().RecordStatus, 0);
  f().CloseDataFile();
  EXPECT_EQ(Records(), "B001yyyyyy\n");
}

TEST_F(FileInitialiseTest, AFailedCreateDeletesTheRecordsOneByOne) {
  Arm(recman::op::kCreate, recman::status::kCreateError);
  s_.PurgeCount = 2;  // a purge earlier in the run: the count goes on
  EXPECT_EQ(InitializeFile(f(), s_), 0);
  EXPECT_EQ(Records(), "");
  EXPECT_EQ(s_.PurgeCount, 5);
  EXPECT_TRUE(f().FilePath(kSlot).empty());
}

TEST_F(FileInitialiseTest, PurgeShowsTheCountAndStopsOnAStatus) {
  Open();
  Arm(recman::op::kDelete, recman::status::kKeyNotFound);
  EXPECT_EQ(PurgeFile(f(), s_), recman::status::kKeyNotFound);
  EXPECT_EQ(ScreenRow(13).substr(24, 26), "Deleting Record  1 of 3   ");
  EXPECT_EQ(Records().size(), 33u);  // nothing deleted
  EXPECT_EQ(PurgeFile(f(), s_), 0);
  EXPECT_EQ(s_.PurgeCount, 4);
  EXPECT_EQ(PurgeFile(f(), s_), 0);  // empty: only the labels
  EXPECT_EQ(s_.PurgeCount, 4);
  f().CloseDataFile();
}

TEST_F(FileInitialiseTest, CopyOfTheInitialFileWithAndWithoutAnOldOne) {
  namespace fs = std::filesystem;
  const std::string data = TheInstallation().Path("c/SUITE/DATA/ARCOPY");
  fs::create_directories(TheInstallation().Path("c/SUITE/INIT"));
  e2e::WriteFile(TheInstallation().Path("c/SUITE/INIT/ARCOPY"), "fresh\n");
  // Files that only share a name with what the folder and the sub-folder
  // names make.
  area_.common.SubDir = {"DATA", "WORK", "TEMP"};
  const std::string others[] = {TheInstallation().Path("c/SUITE/DATAWORK"),
                                TheInstallation().Path("c/SUITE/DATAWORK.CHK")};
  for (const std::string& other : others) e2e::WriteFile(other, "someone's\n");
  fs::remove(data);
  f().FileName(kSlot) = "ARCOPY";
  f().FileStatus(kSlot) = 0;
  InitializeFileByCopy(f(), s_);
  EXPECT_EQ(e2e::ReadFile(data), "fresh\n");
  e2e::WriteFile(data, "typed\n");
  InitializeFileByCopy(f(), s_);
  EXPECT_EQ(e2e::ReadFile(data), "fresh\n");
  EXPECT_FALSE(fs::exists(data + ".CHK"));
  for (const std::string& other : others) EXPECT_EQ(e2e::ReadFile(other), "someone's\n") << other;
  EXPECT_EQ(ScreenRow(25).substr(0, 25), "INITIALIZING FILE: ARCOPY");
}

// A backup left by an earlier run is never overwritten: the copy is
// refused, the program ends, and both files keep what they held.
TEST_F(FileInitialiseTest, CopyRefusedWhileAnOldBackupIsThere) {
  const std::string data = TheInstallation().Path("c/SUITE/DATA/ARCOPY");
  std::filesystem::create_directories(TheInstallation().Path("c/SUITE/INIT"));
  e2e::WriteFile(TheInstallation().Path("c/SUITE/INIT/ARCOPY"), "fresh\n");
  e2e::WriteFile(data, "typed\n");
  e2e::WriteFile(data + ".CHK", "kept\n");
  f().FileName(kSlot) = "ARCOPY";
  f().FileStatus(kSlot) = 0;
  EXPECT_EXIT(
      {
        std::string error;
        rt::InitHeadlessScreen("<Esc>", TheInstallation().Path("tmp/refused"), error);
        InitializeFileByCopy(f(), s_);
        std::exit(7);  // not reached: the program ends
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(e2e::ReadFile(data), "typed\n");
  EXPECT_EQ(e2e::ReadFile(data + ".CHK"), "kept\n");
  EXPECT_NE(e2e::ReadFile(TheInstallation().Path("tmp/refused.log")).find("ARCOPY.CHK exists"), std::string::npos);
}

}  // namespace
}  // namespace frame
