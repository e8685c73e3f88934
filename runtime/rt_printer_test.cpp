// The printer and file services over a throw-away installation whose
// ports print to a file of the spool folder, a device file and the
// spooler; a fake spooler on PATH records the arguments it was given and
// the job.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/random_file.h"
#include "runtime/rt.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class PrinterInstallation : public ::testing::Environment {
 public:
  static fs::path home;

  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "suite-printer-XXXXXX").string();
    home = ::mkdtemp(tmpl.data());
    fs::create_directories(home / "c");
    fs::create_directories(home / "bin");
    Write(home / "suite.toml", std::string("[drives]\nC = \"c\"\n[printers]\noutput_dir = \"spool\"\n") +
                                   "network_queues = " + (NETWORK_QUEUES ? "true" : "false") + "\n" +
                                   "ports = { LPT1 = \"LPT1.PRN\", LPT2 = \"spooler:OFFICE\", LPT3 = \"spooler\","
                                   " COM1 = \"/dev/null\" }\n");
    // The fake spooler: its arguments one a line, then the job it was given.
    Write(home / "bin/lp",
          "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$FAKE_LP_LOG\"\n"
          "for a in \"$@\"; do last=\"$a\"; done\n/bin/cat \"$last\" >> \"$FAKE_LP_LOG\"\nexit ${FAKE_LP_EXIT:-0}\n");
    fs::permissions(home / "bin/lp", fs::perms::owner_all);
    ::setenv("SUITE_HOME", home.c_str(), 1);
    ::setenv("FAKE_LP_LOG", (home / "lp.log").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(home); }
};
fs::path PrinterInstallation::home;

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PrinterInstallation);

class Printer : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PATH", (PrinterInstallation::home / "bin").c_str(), 1);
    ::unsetenv("FAKE_LP_EXIT");
    fs::remove(Log());
    RtExt64("");
  }
  static fs::path Log() { return PrinterInstallation::home / "lp.log"; }
  static fs::path Spool() { return PrinterInstallation::home / "spool"; }
  static int SpoolFiles() {
    int n = 0;
    if (fs::exists(Spool()))
      for (const auto& e : fs::directory_iterator(Spool())) n += e.path().filename().string().ends_with(".PRN") &&
                                                                 e.path().filename() != "LPT1.PRN";
    return n;
  }
  static int Print(const std::string& port, const std::string& bytes) {
    if (int error = RtOpenPrinter(1, port); error != 0) return error;
    EXPECT_EQ(RtPrinterWrite(1, bytes), 0);
    return RtClosePrinter(1);
  }
};

TEST_F(Printer, APortOfTheSpoolFolderWritesItsFileAnew) {
  ASSERT_EQ(Print("LPT1:", "old job"), 0);
  ASSERT_EQ(Print(std::string("lpt1\0", 5), "\x1B" "E text\r\n"), 0);
  EXPECT_EQ(Read(Spool() / "LPT1.PRN"), "\x1B" "E text\r\n");
}

// Any user who can write the folders can put a FIFO, a folder or a
// symlink where a program's file is expected: the services refuse it at
// once with error 75, and a read that fails is an error, not the end of
// the file.
TEST_F(Printer, WhatIsNoRegularFileIsRefusedAtOnce) {
  ::alarm(20);  // a service that blocks ends the test instead of hanging it
  const fs::path c = PrinterInstallation::home / "c";
  fs::create_directories(Spool());
  ASSERT_EQ(::mkfifo((Spool() / "LPT1.PRN").c_str(), 0666), 0);
  ASSERT_EQ(::mkfifo((c / "FIFO.DAT").c_str(), 0666), 0);
  fs::create_directory(c / "FOLDER.DAT");
  Write(c / "TARGET.DAT", "kept\r\n");
  fs::create_symlink(c / "TARGET.DAT", c / "LINK.DAT");
  EXPECT_EQ(RtOpenPrinter(1, "LPT1"), rt::kErrPermission);
  std::vector<std::string> lines;
  std::FILE* file = nullptr;
  // The path rules already refuse a symlink on the way (76).
  for (auto [name, error] : {std::pair{"C:\\FIFO.DAT", rt::kErrPermission},
                             {"C:\\FOLDER.DAT", rt::kErrPermission},
                             {"C:\\LINK.DAT", rt::kErrPathNotFound}}) {
    EXPECT_EQ(RtReadTextFile(name, lines), error) << name;
    EXPECT_EQ(RtCreateOutputFile(name, file), error) << name;
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(RtWriteTextFile(name, {"x"}), error) << name;
  }
  EXPECT_EQ(Read(c / "TARGET.DAT"), "kept\r\n");
  ASSERT_EQ(RtReadTextFile("C:\\TARGET.DAT", lines), 0);
  EXPECT_EQ(lines, std::vector<std::string>{"kept"});
  fs::remove(Spool() / "LPT1.PRN");
  ::alarm(0);
}

TEST_F(Printer, ADeviceFilePrintsToTheDevice) { EXPECT_EQ(Print("COM1", "to the device"), 0); }

TEST_F(Printer, PortsTheSettingsDoNotNameAreUnavailable) {
  for (const char* port : {"LPT4:", "COM2", "", "..", "LPT1/..", "-d"})
    EXPECT_EQ(RtOpenPrinter(1, port), rt::kErrDeviceUnavailable) << port;
}

TEST_F(Printer, TheSpoolerGetsAnArgumentListAndTheJob) {
  struct Case {
    const char* port;
    std::string arguments;
  };
  const Case cases[] = {{"LPT2:", "-d\nOFFICE\n--\n"}, {"LPT3:", "--\n"}};
  for (const Case& c : cases) {
    ASSERT_EQ(Print(c.port, "page; rm -rf /\n"), 0) << c.port;
    const std::string log = Read(Log());
    EXPECT_EQ(log.rfind(c.arguments, 0), 0u) << log;
    EXPECT_NE(log.find(".PRN\npage; rm -rf /\n"), std::string::npos) << log;
    EXPECT_EQ(SpoolFiles(), 0) << "the job handed over leaves the spool folder";
  }
}

TEST_F(Printer, AFailingSpoolerIsADeviceFaultAndTheJobStays) {
  ::setenv("FAKE_LP_EXIT", "1", 1);
  EXPECT_EQ(Print("LPT2", "job"), rt::kErrDeviceFault);
  EXPECT_EQ(SpoolFiles(), 1);
  for (const auto& e : fs::directory_iterator(Spool())) fs::remove(e.path());
}

TEST_F(Printer, WithoutASpoolerTheJobStaysInTheSpoolFolder) {
  ::setenv("PATH", (PrinterInstallation::home / "c").c_str(), 1);
  ASSERT_EQ(Print("LPT3", "kept job"), 0);
  EXPECT_FALSE(fs::exists(Log()));
  ASSERT_EQ(SpoolFiles(), 1);
  for (const auto& e : fs::directory_iterator(Spool()))
    if (e.path().filename() != "LPT1.PRN") {
      EXPECT_EQ(Read(e.path()), "kept job");
      fs::remove(e.path());
    }
}

TEST_F(Printer, InvalidNetworkNamesAreRefused) {
  const char* paths[] = {"\\\\SERVER\\", "\\\\SERVER\\-d x", "\\\\SERVER\\Q;rm", "SERVER\\QUEUE",
                         "\\\\\\QUEUE", "\\\\SERVER\\QUEUE\\MORE", "\\\\SERVER\\A23456789ABCDEFGH"};
  for (const char* path : paths) {
    int16_t status = 0;
    RtRedirectPrinter(std::string("LPT1:\0", 6), std::string(path) + std::string(2, '\0'), status);
    EXPECT_EQ(status, 1) << path;
  }
  int16_t status = 0;
  RtRedirectPrinter("LPT 1", "\\\\SERVER\\QUEUE", status);
  EXPECT_EQ(status, 1);
}

TEST_F(Printer, ANetworkQueueGoesToTheSpoolersQueueOfThatNameWhenAllowed) {
  int16_t status = -1;
  RtRedirectPrinter(std::string("LPT1:\0", 6), std::string("\\\\SERVER\\ACCOUNTS\0\0", 19), status);
  if (!NETWORK_QUEUES) {
    EXPECT_EQ(status, 1);  // the print run says the network printer is not responding
    return;
  }
  ASSERT_EQ(status, 0);
  ASSERT_EQ(Print("LPT1:", "net job"), 0);
  EXPECT_EQ(Read(Log()).rfind("-d\nACCOUNTS\n--\n", 0), 0u);
  RtExt64(std::string("LPT1:\0", 6));
  fs::remove(Log());
  ASSERT_EQ(Print("LPT1:", "local job"), 0);
  EXPECT_FALSE(fs::exists(Log()));
  EXPECT_EQ(Read(Spool() / "LPT1.PRN"), "local job");
}

}  // namespace
