// Files stay inside the installation and each user's files are their own:
// the first probe program (HOA) writes a local file on the per-user drive,
// the second (HOB) reads it back from what the session image says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/session.h"
#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Installation;

// A session of the user SESSIONUSER, as a menu would have made it.
std::string MakeSession(const Installation& inst, const rt::SessionImage& image) {
  // The folder lies below the installation's tmp, so it goes when the installation is deleted. A
  // test passes it to a program in SUITE_SESSION.
  const std::string dir = inst.Path("tmp/session");
  fs::create_directories(dir);
  ::chmod(dir.c_str(), 0700);
  std::string error;
  EXPECT_TRUE(rt::WriteSessionImage(dir, image, error)) << error;
  return dir;
}

rt::SessionImage UserSession() {
  rt::SessionImage image;
  image.menu_name = "TOLVIN";
  image.user_name = "SESSIONUSER";
  return image;
}

TEST(Confinement, PlantedSymlinksAreRefusedAndTheFilesBehindThemKept) {
  // Each case plants one link at a different depth of the path that HOA opens,
  // W:\SUITE\WORK\HOTEST.TMP, where W: is the user's own folder below users/.
  struct Case {
    const char* what;
    const char* link;    // made below users/, pointing at outside/
    const char* target;  // below outside/
  };
  const Case cases[] = {
      {"the work file", "SESSIONUSER/SUITE/WORK/HOTEST.TMP", "precious.txt"},
      {"the user's folder", "SESSIONUSER", "tree"},
      {"a folder of the work tree", "SESSIONUSER/SUITE", "tree"},
  };
  for (const Case& c : cases) {
    Installation inst;
    const fs::path link = inst.Path(std::string("users/") + c.link);
    const fs::path target = inst.Path(std::string("outside/") + c.target);
    fs::create_directories(link.parent_path());
    fs::create_directories(target.parent_path());
    if (std::string(c.target) == "tree") {
      // WORK is made beyond the link so that a program following it would find a folder to write
      // in. For the link at SUITE the file would then appear there; without the folder the open
      // could fail for another reason and the test would prove nothing.
      fs::create_directories(target / "WORK");
    } else {
      e2e::WriteFile(target, "precious");
    }
    fs::create_symlink(target, link);
    const std::string dir = MakeSession(inst, UserSession());
    // The first Enter lets HOA go on to HOB, the second ends HOB's wait. The log holds the dumps
    // of both.
    auto r = inst.Run(SUITE_TEST_BIN_DIR "/HOA", "<Enter><Enter>", {}, {"SUITE_SESSION=" + dir});
    EXPECT_EQ(r.log.find("OPEN=0"), std::string::npos) << c.what << "\n" << r.log;
    EXPECT_NE(r.log.find("OPEN=7"), std::string::npos) << c.what;  // 75 or 76
    if (std::string(c.target) == "tree") {
      EXPECT_FALSE(fs::exists(target / "WORK" / "HOTEST.TMP")) << c.what;
      // With the user's folder itself linked, a program following it would make SUITE inside the
      // target, so that must be absent too.
      EXPECT_FALSE(fs::exists(target / "SUITE")) << c.what;
    } else {
      EXPECT_EQ(e2e::ReadFile(target), "precious") << c.what;
    }
  }
}

TEST(Confinement, TheViewerDoesNotShowAFileOutsideThroughASymlinkedListFile) {
  Installation inst;
  e2e::WriteFile(inst.Path("outside/secret.txt"), "SECRET LINE\r\n");
  fs::create_symlink(inst.Path("outside/secret.txt"), inst.Path("c/SUITE/WORK/VIEW.TXT"));
  auto r = inst.Run("KASPEL", "<Esc>", {"C:\\SUITE\\WORK\\VIEW.TXT"});
  EXPECT_EQ(r.log.find("SECRET LINE"), std::string::npos) << r.log;
  // The message is checked as well, because the secret line would also be missing if the viewer
  // had ended before reading anything.
  EXPECT_NE(r.log.find("Cannot show C:\\SUITE\\WORK\\VIEW.TXT"), std::string::npos) << r.log;
}

TEST(Confinement, SessionImageOpensFilesByTheirDosPathNeverItsHostPath) {
  Installation inst;
  // HOB reads record 2 of 10-byte records, that is bytes 11 to 20. The ten blanks in front fill
  // record 1, so the word found tells which of the two files was read.
  e2e::WriteFile(inst.Path("users/SESSIONUSER/SUITE/WORK/HOTEST.TMP"), "          INSIDE    ");
  e2e::WriteFile(inst.Path("outside.txt"), "          OUTSIDE   ");
  rt::SessionImage image = UserSession();
  // The image names one file twice: the DOS path leads to INSIDE, the host path to OUTSIDE. The 10
  // is the record length.
  image.local_files.push_back({12, "W:\\SUITE\\WORK\\HOTEST.TMP", inst.Path("outside.txt"), 10});
  const std::string dir = MakeSession(inst, image);
  auto r = inst.Run(SUITE_TEST_BIN_DIR "/HOB", "<Enter>", {}, {"SUITE_SESSION=" + dir});
  EXPECT_NE(r.log.find("FILE12=0 [INSIDE    ]"), std::string::npos) << r.log;
}

// What a session image names is kept to the user's own drive: a file kept
// open across the hand-over elsewhere is refused, and a user name that is
// no plain folder name is not taken as the user's folder.
TEST(Confinement, AnImageNeverNamesAFileOffTheUsersOwnDrive) {
  Installation inst;
  e2e::WriteFile(inst.Path("c/SUITE/ARM001.DAT"), "FIELD TABLE");
  rt::SessionImage image = UserSession();
  image.local_files.push_back({12, "C:\\SUITE\\ARM001.DAT", "", 10});
  auto r = inst.Run(SUITE_TEST_BIN_DIR "/HOB", "<Enter>", {}, {"SUITE_SESSION=" + MakeSession(inst, image)});
  EXPECT_EQ(r.exit_code, 4) << r.log;
  EXPECT_NE(r.log.find("damaged"), std::string::npos) << r.log;
  EXPECT_EQ(e2e::ReadFile(inst.Path("c/SUITE/ARM001.DAT")), "FIELD TABLE");

  for (const char* user : {".", "a/b", ".."}) {
    Installation other;
    rt::SessionImage named = UserSession();
    named.user_name = user;
    r = other.Run(SUITE_TEST_BIN_DIR "/HOA", "<Enter><Enter>", {}, {"SUITE_SESSION=" + MakeSession(other, named)});
    EXPECT_NE(r.log.find("OPEN=0"), std::string::npos) << user << r.log;
    EXPECT_FALSE(fs::exists(other.Path("users/SUITE/WORK/HOTEST.TMP"))) << user;
    EXPECT_FALSE(fs::exists(other.Path("users/a/b/SUITE/WORK/HOTEST.TMP"))) << user;
    EXPECT_FALSE(fs::exists(other.Path("SUITE/WORK/HOTEST.TMP"))) << user;
  }
}

TEST(Confinement, AUsersWorkTreeIsTheirsAloneWhateverTheUmask) {
  Installation inst;
  // The mask belongs to the process and is inherited by the spawned program, so it is cleared
  // before the run and restored right after. With a mask of 0, the modes checked below can only
  // come from the program.
  const mode_t old_mask = ::umask(0);
  const std::string dir = MakeSession(inst, UserSession());
  auto r = inst.Run(SUITE_TEST_BIN_DIR "/HOA", "<Enter><Enter>", {}, {"SUITE_SESSION=" + dir});
  ::umask(old_mask);
  EXPECT_NE(r.log.find("OPEN=0"), std::string::npos) << r.log;
  auto mode = [&](const std::string& path) {
    // Zeroed first, so a path that does not exist yields mode 0 and fails the comparison.
    struct stat st {};
    ::stat(inst.Path(path).c_str(), &st);
    return st.st_mode & 0777;
  };
  EXPECT_EQ(mode("users/SESSIONUSER"), 0700u);
  EXPECT_EQ(mode("users/SESSIONUSER/SUITE"), 0700u);
  EXPECT_EQ(mode("users/SESSIONUSER/SUITE/WORK"), 0700u);
  EXPECT_EQ(mode("users/SESSIONUSER/SUITE/WORK/HOTEST.TMP"), 0600u);
}

}  // namespace

namespace {

// The session folders under an installation's TMPDIR.
int SessionFolders(const Installation& inst) {
  int n = 0;
  std::error_code ec;
  // Looks two levels down, at the entries of the folders directly in tmp. With the error code, a
  // folder that cannot be opened counts as empty instead of throwing. The prefix comparison adds 1
  // or 0 for each entry.
  for (auto& base : fs::directory_iterator(inst.Path("tmp"), ec))
    for (auto& e : fs::directory_iterator(base.path(), ec)) n += e.path().filename().string().rfind("s-", 0) == 0;
  return n;
}

TEST(Confinement, AMenuMakesTheUsersFolderWhenThePerUserDriveHasNone) {
  Installation inst;
  fs::remove_all(inst.Path("users"));
  auto r = inst.Run("TOLVIN", "<Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(fs::is_directory(inst.Path("users")));
}

TEST(Confinement, ASecondMenuOfTheUserIsRefusedAndAnEndedMenuLeavesNoSessionFolder) {
  for (int sig : {SIGTERM, SIGHUP}) {
    Installation inst;
    // "MIVO" is a stand-in that waits: the menu waits for it, running.
    const std::string waiter = inst.Path("waiter.sh");
    // exec keeps the process number, so the number the shell wrote is that of the sleep, and the
    // test can end it later.
    e2e::WriteFile(waiter, "#!/bin/sh\necho $$ > " + inst.Path("waiter.pid") + "\nexec sleep 20\n");
    ::chmod(waiter.c_str(), 0755);
    // The new line goes at the end of suite.toml, where the programs table stands last, so it
    // becomes an entry of that table.
    e2e::WriteFile(inst.home() + "/suite.toml",
                   e2e::ReadFile(inst.home() + "/suite.toml") + "MIVO = \"" + waiter + "\"\n");
    e2e::WriteFile(inst.Path("first.keys"), "1");
    std::vector<std::string> vars = {"SUITE_HOME=" + inst.home(),
                                     "SUITE_KEYS=" + inst.Path("first.keys"),
                                     "SUITE_SCREEN=" + inst.Path("first.screen"),
                                     "TMPDIR=" + inst.Path("tmp"), "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    char name[] = "TOLVIN";
    char* argv[] = {name, nullptr};
    pid_t menu = 0;
    // Started directly, since Installation::Run returns only when the program has ended and this
    // menu has to stay alive during the second run.
    ASSERT_EQ(posix_spawn(&menu, SUITE_BIN_DIR "/TOLVIN", nullptr, nullptr, argv, envp.data()), 0);
    // Waits up to 200 times 25 ms, five seconds, for the file that shows the menu has started its
    // program.
    for (int i = 0; i < 200 && !fs::exists(inst.Path("waiter.pid")); ++i) ::usleep(25000);
    ASSERT_TRUE(fs::exists(inst.Path("waiter.pid")));
    EXPECT_EQ(SessionFolders(inst), 1);

    auto second = inst.Run("TOLVIN", "<Enter><Esc>");
    EXPECT_EQ(second.exit_code, 4);
    EXPECT_NE(second.log.find("A menu of this user is running already"), std::string::npos)
        << second.log;

    ::kill(menu, sig);
    int status = 0;
    ::waitpid(menu, &status, 0);
    // The menu has to remove its session folder and still end as killed by the signal; an ordinary
    // exit fails here. The signal went to the menu alone, so the waiter is killed separately.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    ::kill(std::stoi(e2e::ReadFile(inst.Path("waiter.pid"))), SIGKILL);
    EXPECT_EQ(SessionFolders(inst), 0) << "signal " << sig;

    // A normal start afterwards shows that nothing left by the killed menu still blocks the user.
    auto third = inst.Run("TOLVIN", "<Esc>");
    EXPECT_EQ(third.exit_code, 0) << third.log;
  }
}

}  // namespace

namespace {

// A session folder someone else made where the user's sessions go: the
// menu says so and ends; it never carries on without a session.
TEST(Confinement, AMenuWhoseSessionsFolderIsNotPrivateRefusesToStart) {
  Installation inst;
  const std::string base = inst.Path("tmp/jobbill-sessions-" + std::to_string(::getuid()));
  fs::create_directories(base);
  ::chmod(base.c_str(), 0777);
  const e2e::RunResult r = inst.Run("TOLVIN", "1<Enter>1<Enter><Esc>");
  EXPECT_EQ(r.exit_code, 4) << r.log;
  EXPECT_NE(r.log.find("jobbill-sessions-" + std::to_string(::getuid()) + " is not private"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("This program is started from the menu"), std::string::npos) << r.log;
}

// A program that could not start (it ends with 4, as one that finds no
// usable session does) ends the menu with a message: the menu never starts
// it again and again.
TEST(Confinement, AProgramThatCannotStartEndsTheMenu) {
  Installation inst;
  const std::string program = inst.Path("cannot-start");
  e2e::WriteFile(program, "#!/bin/sh\necho run >> " + inst.Path("runs.txt") + "\nexit 4\n");
  ::chmod(program.c_str(), 0755);
  e2e::WriteFile(inst.home() + "/suite.toml",
                 e2e::ReadFile(inst.home() + "/suite.toml") + "MIVO = \"" + program + "\"\n");
  const e2e::RunResult r = inst.Run("TOLVIN", "1<Enter>1<Enter>1<Enter><Esc>");
  EXPECT_EQ(r.exit_code, 4) << r.log;
  EXPECT_NE(r.log.find("MIVO could not start"), std::string::npos) << r.log;
  EXPECT_EQ(e2e::ReadFile(inst.Path("runs.txt")), "run\n");
}

// A menu started on a session it did not make still holds the user's
// folders: a second menu of that user is refused.
TEST(Confinement, AMenuStartedOnAGivenSessionHoldsTheUsersFolders) {
  Installation inst;
  const std::string dir = MakeSession(inst, UserSession());
  const std::string folder = inst.Path("users/SESSIONUSER");
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0700);
  const int held = ::open((folder + "/.menu-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const e2e::RunResult r = inst.Run("TOLVIN", "<Enter><Esc>", {}, {"SUITE_SESSION=" + dir});
  ::close(held);
  EXPECT_EQ(r.exit_code, 4) << r.log;
  EXPECT_NE(r.log.find("A menu of this user is running already"), std::string::npos) << r.log;
}

}  // namespace
