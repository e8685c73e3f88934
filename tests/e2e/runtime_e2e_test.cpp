// The run-time module end to end: real programs of the build, started
// headless with key scripts, checked through their screen dumps.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <filesystem>

#include "runtime/dos_path.h"
#include "runtime/session.h"
#include "tests/e2e/harness.h"

namespace {

using e2e::Installation;

const std::string kProbes = std::string("MIVO = \"") + SUITE_TEST_BIN_DIR + "/HOA\"\n";

TEST(HandOver, AreaSharedDataAndOpenLocalFilesSurviveBetweenTwoPrograms) {
  // The menu starts "MIVO" (here the first probe), which hands control to
  // the second probe, which hands it back to the menu.
  // The menu opens file 1 for it; both probes read it without opening it.
  Installation inst("[menu.opens]\nMIVO = [[1, \"ARCUST\"]]\n");
  e2e::WriteFile(inst.home() + "/suite.toml",
                 e2e::ReadFile(inst.home() + "/suite.toml") + kProbes);
  std::string store = "--store " + inst.Path("store/suite.db");
  std::string file = inst.Path("c/SUITE/DATA/ARCUST");
  e2e::WriteFile(inst.Path("cust.txt"), "C0001 FIRST CUSTOMER\nC0002 SECOND ONE    \n");
  ASSERT_EQ(std::system((SUITE_BIN_DIR "/recutil " + store + " create " + file +
                         " length 20 key 1+5").c_str()), 0);
  ASSERT_EQ(std::system((SUITE_BIN_DIR "/recutil " + store + " load --pad " + file + " " +
                         inst.Path("cust.txt")).c_str()), 0);
  auto r = inst.Run("TOLVIN", "1<Enter><Enter><Esc>");
  EXPECT_NE(r.log.find("FIRST=[C0001 FIRST CUSTOMER]"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("NEXT=[C0002 SECOND ONE    ]"), std::string::npos);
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

TEST(HandOver, ProgramsOfAChainTakeTheUserFromTheSession) {
  // The menu looked the user up when it made the session; the programs of
  // the chain use the name the image carries, so a work file on the
  // per-user drive lands in that user's directory.
  Installation inst;
  std::string dir = inst.Path("tmp/session");
  std::filesystem::create_directories(dir);
  ::chmod(dir.c_str(), 0700);
  rt::SessionImage image;
  image.menu_name = "TOLVIN";
  image.user_name = "SESSIONUSER";
  std::string error;
  ASSERT_TRUE(rt::WriteSessionImage(dir, image, error)) << error;
  auto r = inst.Run(SUITE_TEST_BIN_DIR "/HOA", "<Enter><Enter>", {}, {"SUITE_SESSION=" + dir});
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_NE(r.log.find("OPEN=0"), std::string::npos) << r.log;
  EXPECT_TRUE(std::filesystem::exists(inst.Path("users/SESSIONUSER/SUITE/WORK/HOTEST.TMP")));
}

TEST(Menu, ProgramNotBuiltGivesNotInstalled) {
  Installation inst;
  auto r = inst.Run("TOLVIN", "2<Enter><Esc>");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.log.find("MIVOMNT is not installed"), std::string::npos) << r.log;
}

TEST(Menu, ProgramWhoseFileIsMissingSaysWhichFileItLookedFor) {
  Installation inst;
  e2e::WriteFile(inst.home() + "/suite.toml", e2e::ReadFile(inst.home() + "/suite.toml") +
                                                  "MIVOMNT = \"/not-built/MIVOMNT\"\n");
  auto r = inst.Run("TOLVIN", "2<Enter><Esc>");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.log.find("MIVOMNT is not installed: no program file /not-built/MIVOMNT"),
            std::string::npos)
      << r.log;
}

// A user's folder that is there but is no folder of this user stops the
// menu with a word of what it is; one of another user names its owner
// (only root can make that one here).
TEST(Menu, AUsersFolderThatIsNotTheirsIsRefusedSayingWhose) {
  const std::string me = rt::CurrentUserName();
  {
    Installation inst;
    e2e::WriteFile(inst.Path("users/" + me), "not a folder");
    auto r = inst.Run("TOLVIN", "<Enter>");
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_NE(r.log.find("users/" + me + " is not a folder; it must be the folder of " + me), std::string::npos)
        << r.log;
  }
  if (::getuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  Installation inst;
  std::filesystem::create_directories(inst.Path("users/" + me));
  ASSERT_EQ(::chown(inst.Path("users/" + me).c_str(), 65534, 65534), 0);
  auto r = inst.Run("TOLVIN", "<Enter>");
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_NE(r.log.find("The folder users/" + me + " belongs to nobody, not to " + me), std::string::npos) << r.log;
}

// A file the menu opens for a program that the store cannot give says why
// in words, and the installation's log keeps the failure.
TEST(Menu, AFileThatCannotBeOpenedSaysWhyAndIsLogged) {
  // A cause too long for the message line is told in the log only.
  const std::string far = "/nonexistent-folder-of-the-store/gone.db";
  const std::string far_said = "Cannot open ARCUST: see log/suite.log (status 2)";
  const std::string far_logged = "Cannot open ARCUST: no data store at " + far;
  const struct {
    std::string database;
    std::string said;
    std::string logged;
  } cases[] = {{"store/suite.db", "Cannot open ARCUST: File not found (status 12)", ""},
               {"store/gone.db", "Cannot open ARCUST: no data store at store/gone.db", ""},
               {far, far_said, far_logged}};
  for (const auto& c : cases) {
    Installation inst("[menu.opens]\nMIVO = [[1, \"ARCUST\"]]\n");
    inst.ChangeSetting("database = \"store/suite.db\"", "database = \"" + c.database + "\"");
    e2e::WriteFile(inst.home() + "/suite.toml", e2e::ReadFile(inst.home() + "/suite.toml") + kProbes);
    auto r = inst.Run("TOLVIN", "1<Enter><Esc>");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.log.find(c.said + "  -  Press <Enter>"), std::string::npos) << r.log;
    const std::string log = e2e::ReadFile(inst.Path("log/suite.log"));
    const std::string logged = c.logged.empty() ? c.said : c.logged;
    EXPECT_NE(log.find(" " + rt::CurrentUserName() + " TOLVIN: " + logged + "\n"), std::string::npos) << log;
  }
}

TEST(Headless, ScriptThatRunsOutEndsWithItsOwnCode) {
  Installation inst;
  auto r = inst.Run("TOLVIN", "<Down>");
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.screen.find("Billing Formats Maintenance"), std::string::npos);
}

// A terminal the menu cannot use: the reason, naming the terminal type,
// on standard error, and an exit code of its own (not the key script's 3).
TEST(Terminal, UnusableTerminalEndsWithAMessageNamingItsType) {
  const struct {
    const char* term;
    const char* reason;
  } cases[] = {{"no-such-terminal", "is not known"}, {"dumb", "cannot move the cursor"}};
  for (const auto& c : cases) {
    Installation inst;
    const std::string err = inst.Path("stderr.txt");
    const int rc = std::system(("env -u SUITE_KEYS SUITE_HOME=" + inst.home() + " TMPDIR=" + inst.home() +
                                "/tmp TERM=" + c.term + " " SUITE_BIN_DIR "/TOLVIN </dev/null >/dev/null 2>" + err)
                                   .c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << c.term;
    EXPECT_EQ(WEXITSTATUS(rc), 5) << c.term;
    const std::string text = e2e::ReadFile(err);
    EXPECT_NE(text.find(std::string("\"") + c.term + "\""), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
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

namespace {

std::string Tmux(const std::string& args) { return e2e::Output("tmux -L suite-e2e " + args + " 2>/dev/null"); }

std::string CaptureUntil(const std::string& text) {
  std::string pane;
  for (int i = 0; i < 100; ++i) {
    pane = Tmux("capture-pane -p -t menu");
    if (pane.find(text) != std::string::npos) break;
    ::usleep(50000);
  }
  return pane;
}

TEST(Terminal, MenuRunsInARealTerminalDrivenByTmux) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not here";
  Installation inst;
  Tmux("kill-server");
  Tmux("new-session -d -s menu -x 90 -y 28 \"env -u SUITE_KEYS SUITE_HOME=" + inst.home() +
       " TMPDIR=" + inst.home() + "/tmp TERM=xterm-256color " SUITE_BIN_DIR "/TOLVIN\"");
  std::string pane = CaptureUntil("Invoice Entry");
  EXPECT_NE(pane.find("┌──"), std::string::npos) << pane;
  Tmux("send-keys -t menu Down Enter");
  pane = CaptureUntil("not installed");
  EXPECT_NE(pane.find("MIVOMNT is not installed"), std::string::npos) << pane;
  Tmux("send-keys -t menu Enter");
  Tmux("send-keys -t menu Escape");
  for (int i = 0; i < 100 && Tmux("has-session -t menu").empty() &&
                  std::system("tmux -L suite-e2e has-session -t menu 2>/dev/null") == 0;
       ++i)
    ::usleep(50000);
  EXPECT_NE(std::system("tmux -L suite-e2e has-session -t menu 2>/dev/null"), 0)
      << "the menu did not end on Esc";
  e2e::EndTmuxServer("suite-e2e");
}

}  // namespace
