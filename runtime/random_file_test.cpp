#include "runtime/random_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace rt {
namespace {

namespace fs = std::filesystem;

class RandomFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rf-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(RandomFileTest, RecordsByNumberBlanksPastEndAndExtends) {
  RandomFiles f;
  ASSERT_EQ(f.Open(3, Path("A.TMP"), "W:\\A.TMP", 10), 0);
  std::string buf;
  EXPECT_EQ(f.Get(3, 5, buf), 0);
  EXPECT_EQ(buf, std::string(10, ' '));
  EXPECT_EQ(f.Put(3, 3, "ABC"), 0);
  EXPECT_EQ(f.Put(3, 1, "0123456789XYZ"), 0);
  long n = 0;
  EXPECT_EQ(f.RecordCount(3, n), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(f.Get(3, 3, buf), 0);
  EXPECT_EQ(buf, "ABC       ");
  EXPECT_EQ(f.Get(3, 1, buf), 0);
  EXPECT_EQ(buf, "0123456789");
  EXPECT_EQ(fs::file_size(Path("A.TMP")), 30u);
}

TEST_F(RandomFileTest, OpeningNeverTruncates) {
  {
    RandomFiles f;
    ASSERT_EQ(f.Open(1, Path("B.TMP"), "B", 4), 0);
    ASSERT_EQ(f.Put(1, 2, "KEEP"), 0);
  }
  RandomFiles f;
  ASSERT_EQ(f.Open(1, Path("B.TMP"), "B", 4), 0);
  std::string buf;
  EXPECT_EQ(f.Get(1, 2, buf), 0);
  EXPECT_EQ(buf, "KEEP");
}

TEST_F(RandomFileTest, FailuresAreRunTimeErrorNumbers) {
  RandomFiles f;
  std::string buf;
  EXPECT_EQ(f.Get(9, 1, buf), kErrBadFileNumber);
  EXPECT_EQ(f.Put(9, 1, "x"), kErrBadFileNumber);
  EXPECT_EQ(f.Open(2, Path("NODIR/X.TMP"), "X", 10), kErrPathNotFound);
  EXPECT_EQ(f.Open(0, Path("X.TMP"), "X", 10), kErrBadFileNumber);
  ASSERT_EQ(f.Open(2, Path("X.TMP"), "X", 10), 0);
  EXPECT_EQ(f.Open(2, Path("X.TMP"), "X", 10), kErrFileAlreadyOpen);
  EXPECT_EQ(f.Get(2, 0, buf), kErrBadRecordNumber);
  EXPECT_EQ(f.Close(2), 0);
  EXPECT_EQ(f.Close(2), 0);
  if (getuid() != 0) {
    std::ofstream(Path("RO.TMP")) << "x";
    fs::permissions(Path("RO.TMP"), fs::perms::none);
    EXPECT_EQ(f.Open(4, Path("RO.TMP"), "RO", 10), kErrPermission);
  }
  EXPECT_EQ(ErrorNumberFromErrno(ENOSPC), kErrDiskFull);
  EXPECT_EQ(ErrorNumberFromErrno(ENOENT), kErrFileNotFound);
}

// What may stand where a program's file is expected: only a regular file
// is opened, at once and without following a final symlink; nothing that
// is refused is waited on or emptied.
TEST_F(RandomFileTest, OnlyARegularFileIsOpenedAndNothingElseIsWaitedOn) {
  ::alarm(20);  // an open that blocks ends the test instead of hanging it
  std::ofstream(Path("REGULAR")) << "keep";
  ASSERT_EQ(::mkfifo(Path("FIFO").c_str(), 0666), 0);
  fs::create_directory(Path("FOLDER"));
  fs::create_symlink(Path("REGULAR"), Path("LINK"));
  fs::create_symlink("/dev/null", Path("DEVICE_LINK"));
  struct Case {
    const char* name;
    bool opens;
  };
  const Case cases[] = {{"REGULAR", true}, {"FIFO", false}, {"FOLDER", false}, {"LINK", false},
                        {"DEVICE_LINK", false}};
  for (const Case& c : cases) {
    for (int flags : {O_RDONLY, O_RDWR | O_CREAT, O_WRONLY | O_CREAT | O_TRUNC}) {
      const int fd = OpenHostFile(Path(c.name), flags, false);
      EXPECT_EQ(fd >= 0, c.opens) << c.name << " flags " << flags;
      if (fd < 0) {
        EXPECT_EQ(ErrorNumberFromErrno(errno), kErrPermission) << c.name << " flags " << flags;
        continue;
      }
      EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "blocks as usual once open";
      ::close(fd);
    }
    RandomFiles f;
    EXPECT_EQ(f.Open(1, Path(c.name), "X", 4) == kErrNone, c.opens) << c.name;
  }
  ::alarm(0);
}

}  // namespace
}  // namespace rt
