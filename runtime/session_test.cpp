#include "runtime/session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>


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
  SessionImage img;
  img.menu_name = "TOLVIN";
  img.jobcost_area = std::string("job\0\x01\xff", 6);
  img.print_area = std::string("print\0", 6);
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
  EXPECT_EQ(back->jobcost_area, std::string("job\0\x01\xff", 6));
  EXPECT_EQ(back->print_area, std::string("print\0", 6));
  EXPECT_EQ(back->shared_area[81], 1);
  ASSERT_EQ(back->local_files.size(), 1u);
  EXPECT_EQ(back->local_files[0].dos_path, "W:\\SUITE\\WORK\\MIVOSC3.TMP");
  EXPECT_EQ(back->local_files[0].record_length, 100);
  EXPECT_EQ(back->record_manager, "rm");
  EXPECT_EQ(back->screen, std::string(4000, 'x'));
  EXPECT_EQ(back->help_context, 7);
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

// Any one byte of the image changed, wherever it is, makes it refused.
TEST_F(SessionTest, AnyChangedByteIsRefused) {
  std::string error;
  SessionImage img;
  img.menu_name = "TOLVIN";
  img.screen = std::string(100, 'x');
  ASSERT_TRUE(WriteSessionImage(dir_, img, error));
  const std::string path = SessionImagePath(dir_);
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    for (char flip : {'\x01', '\x80'}) {
      std::string damaged = bytes;
      damaged[at] = static_cast<char>(damaged[at] ^ flip);
      std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
      EXPECT_FALSE(ReadSessionImage(dir_, error)) << "byte " << at;
    }
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_TRUE(ReadSessionImage(dir_, error)) << error;
}

}  // namespace
}  // namespace rt
