// The job-cost frame end to end: the menu stand-in starts FRTESTA (under the
// name MIVO), which opens its files through the frame, meets the statuses
// the test arms in the record manager, traps errors and hands control to
// FRTESTB, which returns to the menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

const char* const kLockActive =
    "LOCK ACTIVE                                 <Enter>=Retry,   <Esc>=Abort/Exit";
const char* const kConflict =
    "UPDATE CONFLICT - Must Re-Inquire & Update                   <Enter>=Continue";

class FrameEndToEnd : public ::testing::Test {
 protected:
  FrameEndToEnd() : inst_("[test]\nfault_injection = true\n") {
    e2e::WriteFile(inst_.home() + "/suite.toml",
                   e2e::ReadFile(inst_.home() + "/suite.toml") + "MIVO = \"" SUITE_TEST_BIN_DIR
                   "/FRTESTA\"\nFRTESTB = \"" SUITE_TEST_BIN_DIR "/FRTESTB\"\n");
    Recutil("create " + inst_.Path("c/SUITE/DATA/ARCUST") + " length 20 key 1+5");
    e2e::WriteFile(inst_.Path("cust.txt"), "C0001 FIRST CUSTOMER\n");
    Recutil("load --pad " + inst_.Path("c/SUITE/DATA/ARCUST") + " " + inst_.Path("cust.txt"));
    Recutil("create " + inst_.Path("c/SUITE/DATA/JCJOBMST") + " length 50 key 1+10");
  }

  void Recutil(const std::string& args) { ASSERT_EQ(inst_.RecutilStatus(args), 0) << "recutil " << args; }

  // Arms `count` calls of operation on ARCUST (or "*" any file) to give status.
  void Arm(int operation, int status, int count = 1, const std::string& file = "ARCUST") {
    std::string where = file == "*" ? "'*'" : inst_.Path("c/SUITE/DATA/" + file);
    Recutil("fault " + where + " " + std::to_string(operation) + " " + std::to_string(status) +
            " --count " + std::to_string(count));
  }

  // The menu starts "MIVO" (FRTESTA), keys follow; the menu is left at the end.
  e2e::RunResult Run(const std::string& keys) { return inst_.Run("TOLVIN", "1" + keys + "<Esc>"); }

  e2e::Installation inst_;
};

using e2e::Dumps;
using e2e::Row;

// How many screens show `text` at (row, column) (an ASCII row).
int ShownAt(const std::string& log, int row, int column, const std::string& text) {
  int n = 0;
  for (const auto& dump : Dumps(log))
    if (Row(dump, row).compare(static_cast<size_t>(column - 1), text.size(), text) == 0) ++n;
  return n;
}

bool Has(const std::string& log, const std::string& text) {
  return log.find(text) != std::string::npos;
}

TEST_F(FrameEndToEnd, OpensFilesAndHandsControlOnWithTheFilesOpen) {
  auto r = Run("h<Enter>");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_GT(ShownAt(r.log, 1, 1, "FRTESTA RUNNING"), 0) << r.log;
  EXPECT_GT(ShownAt(r.log, 2, 1, "LENGTHS=20,50,255 STATE14=2"), 0) << r.log;
  EXPECT_GT(ShownAt(r.log, 3, 1, "BUFFER14=[W:\\SUITE\\WORK\\AR14FLD.TMP]"), 0) << r.log;
  EXPECT_GT(ShownAt(r.log, 25, 1, "OPENING FILE: FRTEST.TMP        "), 0) << r.log;
  EXPECT_GT(ShownAt(r.log, 1, 1, "FRTESTB RUNNING"), 0);
  EXPECT_GT(ShownAt(r.log, 2, 1, "STATUS=0 CONFLICT=0 RECORD=[C0001 FIRST CUSTOMER]"), 0) << r.log;
  EXPECT_GT(ShownAt(r.log, 3, 1, "STATE14=2 STATE15=-3 PATH14=[C:\\SUITE\\DATA]"), 0) << r.log;
  EXPECT_TRUE(Has(r.log.substr(r.log.find("FRTESTB RUNNING")), "Invoice Entry"));
}

TEST_F(FrameEndToEnd, ExitMessagesStandOnRow25WhenTheWayOutFails) {
  // A failing directory reset on the way out hands over at once; a failing
  // close in the second program returns to the menu at once.
  Arm(17, 99, 1, "*");
  Arm(1, 99, 1);
  auto r = Run("h<Esc><Enter><Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_GT(ShownAt(r.log, 25, 1, "TRANSFERRING CONTROL"), 0) << r.log;
  EXPECT_GT(ShownAt(r.log, 1, 1, "FRTESTB RUNNING"), 0) << r.log;
  EXPECT_GT(ShownAt(r.log, 25, 1, "RETURNING TO MENU"), 0) << r.log;
  EXPECT_TRUE(Has(r.log, "Status 99"));
  EXPECT_TRUE(Has(r.log.substr(r.log.rfind("RETURNING TO MENU")), "Invoice Entry"));
}

class NormalStatus : public FrameEndToEnd, public ::testing::WithParamInterface<int> {};

TEST_P(NormalStatus, ReachesTheCaller) {
  Arm(5, GetParam());
  auto r = Run("g<Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_GT(ShownAt(r.log, 4, 1, "STATUS=" + std::to_string(GetParam()) + " CONFLICT=0"), 0)
      << r.log;
  EXPECT_FALSE(Has(r.log, "FATAL FILE ERROR"));
}

INSTANTIATE_TEST_SUITE_P(Statuses, NormalStatus, ::testing::Values(0, 4, 5, 8, 9, 10),
                         [](const auto& info) { return "Status" + std::to_string(info.param); });

TEST_F(FrameEndToEnd, LockWithinTheRetryLimitIsRetriedWithoutAMessage) {
  Arm(5, 85, 2);  // the installation allows 2 retries
  auto r = Run("g<Esc>");
  EXPECT_GT(ShownAt(r.log, 4, 1, "STATUS=0 CONFLICT=0 RECORD=[C0001"), 0) << r.log;
  EXPECT_FALSE(Has(r.log, "LOCK ACTIVE"));
}

TEST_F(FrameEndToEnd, LockActiveLineEnterRetriesAgainAndEscLeaves) {
  // 3 calls meet the lock, the line; Enter: 2 more, the line again; Enter:
  // the sixth call succeeds.
  Arm(5, 84, 5);
  auto r = Run("g<Enter><Enter><Esc>");
  EXPECT_GT(ShownAt(r.log, 25, 1, kLockActive), 1) << r.log;
  EXPECT_EQ(r.beeps, 2);  // the warning before each LOCK ACTIVE line
  EXPECT_GT(ShownAt(r.log, 4, 1, "STATUS=0 CONFLICT=0 RECORD=[C0001"), 0) << r.log;

  Arm(5, 84, 50);
  r = Run("g<Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_GT(ShownAt(r.log, 25, 1, kLockActive), 0) << r.log;
  EXPECT_EQ(r.beeps, 1);
  EXPECT_FALSE(Has(r.log, "STATUS="));
  EXPECT_TRUE(Has(r.log.substr(r.log.find("LOCK ACTIVE")), "Invoice Entry"));
}

TEST_F(FrameEndToEnd, UpdateConflictWaitsForEnterThenGivesZeroAndTheFlag) {
  Arm(5, 80);
  auto r = Run("g<Esc>x<Enter>g<Esc>");
  EXPECT_GE(ShownAt(r.log, 25, 1, kConflict), 3) << r.log;  // Esc and x do nothing
  EXPECT_EQ(r.beeps, 1);
  EXPECT_GT(ShownAt(r.log, 4, 1, "STATUS=0 CONFLICT=1"), 0) << r.log;
  // The next call clears the flag.
  EXPECT_GT(ShownAt(r.log, 5, 1, "STATUS=0 CONFLICT=0"), 0) << r.log;
}

TEST_F(FrameEndToEnd, LostServerTakesOnlyEscAndEndsWithoutTheWayOut) {
  Arm(5, 91);
  Arm(17, 99, 1, "*");  // would show had the program gone through its way out
  auto r = Run("g<Enter>x<Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_GT(ShownAt(r.log, 25, 1, "<Esc>=Return to Dos"), 2) << r.log;
  EXPECT_TRUE(Has(r.log, "Server no longer active"));
  EXPECT_FALSE(Has(r.log, "FATAL FILE ERROR"));
  EXPECT_FALSE(Has(r.log, "STATUS="));
  EXPECT_TRUE(Has(r.log.substr(r.log.find("Server no longer")), "Invoice Entry"));
}

class FatalStatus : public FrameEndToEnd, public ::testing::WithParamInterface<int> {};

TEST_P(FatalStatus, EndsThroughTheFatalWindowAndTheWayOut) {
  Arm(5, GetParam());
  auto r = Run("g<Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(Has(r.log, "FATAL FILE ERROR")) << r.log;
  EXPECT_TRUE(Has(r.log, "Status " + std::to_string(GetParam()) + ":"));
  EXPECT_TRUE(Has(r.log, "File number: 13   Operation: 5"));
  EXPECT_FALSE(Has(r.log, "STATUS="));
  EXPECT_TRUE(Has(r.log.substr(r.log.find("FATAL FILE ERROR")), "Invoice Entry"));
}

INSTANTIATE_TEST_SUITE_P(Statuses, FatalStatus, ::testing::Values(99, 2, 3, 81, 90),
                         [](const auto& info) { return "Status" + std::to_string(info.param); });

TEST_F(FrameEndToEnd, QuietCallHandsBackOneStatus) {
  Arm(5, 2, 2);
  auto r = Run("qg<Esc>");
  EXPECT_GT(ShownAt(r.log, 4, 1, "STATUS=2"), 0) << r.log;
  EXPECT_TRUE(Has(r.log, "Status 2:")) << r.log;  // the next call is classified
}

TEST_F(FrameEndToEnd, SlotInUseEndsWithTheFatalWindow) {
  auto r = Run("o<Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(Has(r.log, "File No. 13 in use prior to open")) << r.log;
}

TEST_F(FrameEndToEnd, TrappedErrorEnterRunsTheStatementAgainEscLeaves) {
  auto r = Run("t<Enter><Esc>");
  EXPECT_TRUE(Has(r.log, "Division by zero")) << r.log;
  EXPECT_GT(ShownAt(r.log, 4, 1, "TRAPPED STATEMENT RAN 2 TIMES"), 0) << r.log;

  r = Run("t<Esc>");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(Has(r.log, "TRAPPED STATEMENT RAN"));
  EXPECT_TRUE(Has(r.log.substr(r.log.find("FRTESTA RUNNING")), "Invoice Entry"));
}

}  // namespace
