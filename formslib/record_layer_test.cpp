#include "formslib/record_layer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "formslib/forms_test_support.h"
#include "recman/status_codes.h"
#include "recman/test_support.h"

namespace forms {
namespace {

using testing::ScriptEnded;

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new testing::FormsInstallation);

constexpr int kFile = 30;

class RecordLayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::MakeRmFile("C:\\SUITE\\UTIL\\HOBSCAN", "length 80 key 1+2",
                        {"01LASER", "02DOT MATRIX", "03PLAIN TEXT"});
  }
  void SetUp() override { testing::StartHeadless(); }
  void TearDown() override { RmCloseAll(area); }

  void Open() {
    int16_t status = -1;
    RmOpen(area, kFile, 0, "HOBSCAN", "", status);
    ASSERT_EQ(status, 0);
  }
  FormsCommon area;
};

TEST_F(RecordLayerTest, OpenOfAMissingFileShowsTheBoxWithItsStatus) {
  area.RmKey[kFile] = "kept";
  int16_t status = 0;
  EXPECT_THROW(RmOpen(area, kFile, 0, "NIRVOSTE", "", status), ScriptEnded);
  const std::string screen = testing::ScreenText();
  EXPECT_NE(screen.find("Unable to open Btrieve file:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  NIRVOSTE "), std::string::npos) << screen;
  EXPECT_NE(screen.find("  Btrieve error number 12 "), std::string::npos) << screen;
  EXPECT_EQ(area.RmOpenFlag[kFile], 0);
  EXPECT_EQ(area.RmKey[kFile], "kept");
}

TEST_F(RecordLayerTest, MissingFileReturnsStatus12AfterEsc) {
  testing::StartHeadless("<Esc>");
  int16_t status = 0;
  RmOpen(area, kFile, 0, "NIRVOSTE", "", status);
  EXPECT_EQ(status, recman::status::kFileNotFound);
}

TEST_F(RecordLayerTest, OpenTakesTheRecordLengthAndClearsTheSlot) {
  area.RmKeyNum[kFile] = 3;
  area.RmData[kFile] = "old";
  Open();
  EXPECT_EQ(area.RmRecLen[kFile], 80);
  EXPECT_EQ(area.RmOpenFlag[kFile], -1);
  EXPECT_EQ(area.RmKeyNum[kFile], 0);
  EXPECT_EQ(area.RmData[kFile], "");
  int16_t status = -1;
  RmClose(area, kFile, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(area.RmOpenFlag[kFile], 0);
  EXPECT_EQ(area.RmRecLen[kFile], 0);
  EXPECT_EQ(area.RmKey[kFile], "");
}

TEST_F(RecordLayerTest, PositionThenDirectReadsTheSameRecordAgain) {
  Open();
  int16_t status = -1;
  RmGetEqual(area, kFile, "02", kNoLock, status);
  ASSERT_EQ(status, 0);
  const std::string second = area.RmData[kFile];
  EXPECT_EQ(second.substr(0, 12), "02DOT MATRIX");
  std::string position;
  RmGetPosition(area, kFile, position, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(position.size(), 4u);
  RmGetNext(area, kFile, kNoLock, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(area.RmData[kFile].substr(0, 2), "03");
  RmGetDirect(area, kFile, position, kNoLock, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(area.RmData[kFile], second);
}

TEST_F(RecordLayerTest, ReadsPastTheEndLeaveAnEmptyBuffer) {
  Open();
  int16_t status = -1;
  RmGetLast(area, kFile, kNoLock, status);
  ASSERT_EQ(status, 0);
  RmGetNext(area, kFile, kNoLock, status);
  EXPECT_EQ(status, recman::status::kEndOfFile);
  EXPECT_EQ(area.RmData[kFile], "");
  RmGetEqual(area, kFile, "77", kNoLock, status);
  EXPECT_EQ(status, recman::status::kKeyNotFound);
  EXPECT_EQ(area.RmData[kFile], std::string(80, ' '));
}

TEST_F(RecordLayerTest, UpdateLeavesTheKeyBufferAsItWas) {
  Open();
  int16_t status = -1;
  RmGetEqual(area, kFile, "01", kNoLock, status);
  ASSERT_EQ(status, 0);
  const std::string key = area.RmKey[kFile];
  area.RmData[kFile].replace(2, 5, "LASER");
  RmUpdate(area, kFile, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(area.RmKey[kFile], key);
}

// The writes between begin and end commit together; an abort undoes them.
TEST_F(RecordLayerTest, ATransactionCommitsItsWritesTogetherOrNotAtAll) {
  Open();
  int16_t status = -1;
  auto rename = [&](const std::string& key, const std::string& name) {
    RmGetEqual(area, kFile, key, kNoLock, status);
    ASSERT_EQ(status, 0);
    area.RmData[kFile].replace(2, 12, name);
    RmUpdate(area, kFile, status);
    ASSERT_EQ(status, 0);
  };
  auto name_of = [&](const std::string& key) {
    RmGetEqual(area, kFile, key, kNoLock, status);
    return area.RmData[kFile].substr(2, 12);
  };
  RmBeginTransaction(area, status);
  ASSERT_EQ(status, 0);
  rename("01", "UNDONE      ");
  rename("02", "UNDONE TOO  ");
  RmAbortTransaction(area, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(name_of("01"), "LASER       ");
  EXPECT_EQ(name_of("02"), "DOT MATRIX  ");
  RmBeginTransaction(area, status);
  rename("01", "KEPT        ");
  RmEndTransaction(area, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(name_of("01"), "KEPT        ");
  rename("01", "LASER       ");
  RmEndTransaction(area, status);
  EXPECT_EQ(status, recman::status::kNoTransaction);
}

// The dictionary files open with the installation's dictionary owner name
// (the test installation's "TESTDICT"); other files get the caller's.
TEST_F(RecordLayerTest, DictionaryFilesOpenWithTheInstallationsOwnerName) {
  testing::MakeRmFile("C:\\SUITE\\RESOURCE\\FILE.DDF", "length 97 key 1+2", {"01"});
  testing::MakeRmFile("C:\\SUITE\\DATA\\JCSECRET", "length 10 key 1+2", {"01"});
  const std::string home = std::getenv("SUITE_HOME");
  for (const char* file : {"/c/SUITE/RESOURCE/FILE.DDF", "/c/SUITE/DATA/JCSECRET"}) {
    const std::string command = recman::testing::ProgramDir() + "/recutil --store " + home +
                                "/store/suite.db owner " + home + file;
    FILE* pipe = ::popen(command.c_str(), "w");
    ASSERT_NE(pipe, nullptr);
    std::fputs("TESTDICT\n", pipe);
    ASSERT_EQ(::pclose(pipe), 0) << command;
  }
  int16_t status = -1;
  RmOpen(area, 1, 0, "FILE.DDF", "", status);
  EXPECT_EQ(status, 0);
  testing::StartHeadless("<Esc>");
  RmOpen(area, 2, 0, "JCSECRET", "", status);
  EXPECT_EQ(status, recman::status::kBadOwner);
  RmOpen(area, 2, 0, "JCSECRET", "TESTDICT", status);
  EXPECT_EQ(status, 0);
}

TEST_F(RecordLayerTest, FileNumbersOutsideTheLayerAreARunTimeError) {
  int16_t status = 0;
  for (int file : {0, 31}) EXPECT_THROW(RmClose(area, file, status), rt::RuntimeError) << file;
}

}  // namespace
}  // namespace forms
