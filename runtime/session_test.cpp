#include "runtime/session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "runtime/forms_area.h"
#include "runtime/jobcost_area.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto d = CreateSessionDir(error);
    ASSERT_TRUE(d) << error;
    dir_ = *d;
  }
  void TearDown() override { RemoveSessionDir(dir_); }
  std::string dir_;
};

TEST_F(SessionTest, DirectoryIsPrivate) {
  struct stat st;
  ASSERT_EQ(::stat(dir_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(SessionDirIsPrivate(dir_));
  ::chmod(dir_.c_str(), 0755);
  EXPECT_FALSE(SessionDirIsPrivate(dir_));
}

TEST_F(SessionTest, ImageRoundTripsEveryPart) {
  JobCostArea area;
  area.common.StatusText[0] = "R";
  area.common.FilePath[13] = "C:\\SUITE\\DATA";
  area.common.FileStatus[13] = 2;
  area.common.RecordBuffer[13] = std::string("\0\x01\xff", 3);
  area.mivo.formulas.BillingVarName[35] = "LX1";
  area.mivo.formulas.BillingVarValue[35] = -0.125;
  area.duraent.FilterValue[1] = "K*";
  FormsCommon forms;
  forms.ActionCode = 2;
  forms.RmRecLen[14] = 1200;

  SessionImage img;
  img.menu_name = "TOLVIN";
  img.jobcost_area = area.Save();
  img.print_area = forms.Save();
  img.shared_area[81] = 1;
  img.shared_area[450] = 0;
  img.local_files.push_back({12, "W:\\SUITE\\WORK\\MIVOSC3.TMP", "/h/MIVOSC3.TMP", 100});
  img.record_manager = "rm";
  img.screen = std::string(4000, 'x');
  img.help_context = 7;
  std::string error;
  ASSERT_TRUE(WriteSessionImage(dir_, img, error)) << error;

  auto back = ReadSessionImage(dir_, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->menu_name, "TOLVIN");
  EXPECT_EQ(back->shared_area[81], 1);
  ASSERT_EQ(back->local_files.size(), 1u);
  EXPECT_EQ(back->local_files[0].record_length, 100);
  EXPECT_EQ(back->help_context, 7);

  JobCostArea area2;
  ASSERT_TRUE(area2.Load(back->jobcost_area));
  EXPECT_EQ(area2.common.StatusText[0], "R");
  EXPECT_EQ(area2.common.FileStatus[13], 2);
  EXPECT_EQ(area2.common.RecordBuffer[13], std::string("\0\x01\xff", 3));
  EXPECT_EQ(area2.mivo.formulas.BillingVarValue[35], -0.125);
  EXPECT_EQ(area2.duraent.FilterValue[1], "K*");
  FormsCommon forms2;
  ASSERT_TRUE(forms2.Load(back->print_area));
  EXPECT_EQ(forms2.ActionCode, 2);
  EXPECT_EQ(forms2.RmRecLen[14], 1200);
}

TEST_F(SessionTest, DamagedOrMissingImageIsRefusedWhole) {
  std::string error;
  EXPECT_FALSE(ReadSessionImage(dir_, error));
  EXPECT_NE(error.find("missing"), std::string::npos);

  SessionImage img;
  img.menu_name = "TOLVIN";
  ASSERT_TRUE(WriteSessionImage(dir_, img, error));
  std::string path = SessionImagePath(dir_);
  auto size = fs::file_size(path);
  {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(size / 2));
    f.put('\x5a');
  }
  EXPECT_FALSE(ReadSessionImage(dir_, error));
  fs::resize_file(path, size / 2);
  EXPECT_FALSE(ReadSessionImage(dir_, error));
  EXPECT_NE(error.find("damaged"), std::string::npos);
}

TEST(HandOverArea, LoadRefusesOtherLayoutsAndKeepsOldValues) {
  JobCostArea area;
  area.common.Today = "12/27/26";
  EXPECT_FALSE(area.Load("short"));
  FormsCommon forms;
  EXPECT_FALSE(area.Load(forms.Save()));
  EXPECT_EQ(area.common.Today, "12/27/26");
}

}  // namespace
}  // namespace rt
