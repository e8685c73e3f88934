// The run-time module end to end: real programs of the build, started
// headless with key scripts, checked through their screen dumps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/e2e/harness.h"

namespace {

using e2e::Installation;

const std::string kProbes = std::string("MIVO = \"") + SUITE_TEST_BIN_DIR + "/HOA\"\n";

TEST(HandOver, AreaSharedDataAndOpenLocalFilesSurviveBetweenTwoPrograms) {
  // The menu starts "MIVO" (here the first probe), which hands control to
  // the second probe, which hands it back to the menu.
  Installation inst;
  e2e::WriteFile(inst.home() + "/suite.toml",
                 e2e::ReadFile(inst.home() + "/suite.toml") + kProbes);
  auto r = inst.Run("TOLVIN", "1<Enter><Enter><Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_NE(r.log.find("HOA RUNNING"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("RIGHT=[] CODES=[AR JC AP IV GL UT ] PATH0=[C:]"), std::string::npos);
  EXPECT_NE(r.log.find("OPEN=0"), std::string::npos);
  EXPECT_NE(r.log.find("HOB RUNNING"), std::string::npos);
  EXPECT_NE(r.log.find("NOKEY=[FROM-A] BUF13=3"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("BYTE81=7 ZOOM=[ZOOMNAME] POPUP=-2"), std::string::npos);
  EXPECT_NE(r.log.find("FILE12=0 [PERSIST   ]"), std::string::npos);
  // Code page 437 reaches the dump as the matching Unicode characters.
  EXPECT_NE(r.log.find("╔═╗ ► ░▒▓ ↑↓"), std::string::npos);
  // Back in the menu once the second probe handed control back.
  EXPECT_NE(r.log.find("Invoice Entry", r.log.find("HOB RUNNING")), std::string::npos);
  // The work file went to this user's own directory.
  bool found = false;
  for (auto& e : std::filesystem::recursive_directory_iterator(inst.Path("users")))
    found = found || e.path().filename() == "HOTEST.TMP";
  EXPECT_TRUE(found);
}

TEST(Menu, ProgramNotBuiltGivesNotInstalled) {
  Installation inst;
  auto r = inst.Run("TOLVIN", "2<Enter><Esc>");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.log.find("MIVOMNT is not installed"), std::string::npos) << r.log;
}

TEST(Headless, ScriptThatRunsOutEndsWithItsOwnCode) {
  Installation inst;
  auto r = inst.Run("TOLVIN", "<Down>");
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.screen.find("Billing Formats Maintenance"), std::string::npos);
}

TEST(Session, ProgramStartedWithoutMenuOrWithDamagedImageSaysSo) {
  Installation inst;
  auto r = inst.Run(SUITE_TEST_BIN_DIR "/HOB", "<Enter>");
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_NE(r.log.find("This program is started from the menu"), std::string::npos) << r.log;

  std::string dir = inst.Path("tmp/session");
  std::filesystem::create_directories(dir);
  ::chmod(dir.c_str(), 0700);
  e2e::WriteFile(dir + "/image", "JBSESS01 but not an image");
  r = inst.Run(SUITE_TEST_BIN_DIR "/HOB", "<Enter>", {}, {"SUITE_SESSION=" + dir});
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_NE(r.log.find("damaged"), std::string::npos) << r.log;
}

TEST(Viewer, ShowsAndScrollsATextFile) {
  Installation inst;
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "LINE " + std::to_string(i) + "\r\n";
  e2e::WriteFile(inst.Path("c/SUITE/WORK/VIEW.TXT"), text);
  auto r = inst.Run("KASPEL", "<PgDn><End><Esc>", {"C:\\SUITE\\WORK\\VIEW.TXT"});
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_NE(r.log.find("LINE 24"), std::string::npos);
  EXPECT_NE(r.screen.find("LINE 60"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("LINE 37\n"), std::string::npos);
}

}  // namespace
