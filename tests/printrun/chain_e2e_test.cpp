// The print runs as programs: the receivables menu starts the front end
// (its stand-in FRONTPROBE) on a fresh demo installation, which hands
// control to MIVOIVP1 and MIVOIVP2; the runs hand it to MIVOIVP3, which
// shows the output in the viewer, and back to the front end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

class PrintChain : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string cmd = std::string(DEMO_SOURCE_DIR "/make_home.sh --replace " DEMO_SOURCE_DIR " ") +
                            SUITE_BIN_DIR + " " + inst_.home() + " " DEMO_STORE_DIR " >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    fs::create_directories(inst_.Path("tmp"));
    std::string settings = e2e::ReadFile(inst_.Path("suite.toml"));
    settings = Replace(settings, "bin = \"../bin\"", "bin = \"" SUITE_BIN_DIR "\"");
    settings = Replace(settings, "MIVOIVPT = \"MIVOIVPT\"", "MIVOIVPT = \"" SUITE_TEST_BIN_DIR "/FRONTPROBE\"");
    e2e::WriteFile(inst_.Path("suite.toml"), settings);
  }
  // The menu's third entry, the viewer left with Esc, the menu left. The
  // viewer's keys start with Home, since an Esc typed ahead would end the
  // summary print's walk.
  e2e::RunResult Print(const std::string& steps, int device, const std::string& viewer_keys) {
    return inst_.Run("TOLVIN", "3" + viewer_keys + "<Esc>", {},
                     {"FRONTPROBE_OUT=" + inst_.Path("probe.txt"), "FRONTPROBE_STEPS=" + steps,
                      "FRONTPROBE_DEVICE=" + std::to_string(device), "FRONTPROBE_INVOICE=1"});
  }
  std::string Work(const std::string& name) const { return inst_.Path("c/SUITE/WORK/" + name); }

  e2e::Installation inst_;
};

// The last screen the viewer showed of `file`: the dump whose title row
// names it.
std::string ViewerScreen(const std::string& log, const std::string& file) {
  std::string shown;
  for (const std::string& dump : e2e::Dumps(log))
    if (e2e::Row(dump, 1).find(file) != std::string::npos) shown = dump;
  return shown;
}

TEST_F(PrintChain, ScreenOutputIsShownInTheViewerAndDeleted) {
  const e2e::RunResult r = Print("1", 2, "<Home><Esc>");
  ASSERT_EQ(r.exit_code, 0) << r.log;
  const std::string viewer = ViewerScreen(r.log, "SCREEN.TMP");
  EXPECT_NE(viewer.find("Invoice No.:  01001"), std::string::npos) << r.log;
  EXPECT_NE(viewer.find("HILLTOP SCHOOL DISTRICT"), std::string::npos) << viewer;
  EXPECT_FALSE(fs::exists(Work("SCREEN.TMP")));
  const std::string report = e2e::ReadFile(inst_.Path("probe.txt"));
  EXPECT_NE(report.find("ActionCode=1\nNextInvoiceNo=01002\nInvoicesPrinted=-1"), std::string::npos) << report;
}

TEST_F(PrintChain, DiskOutputAndDetailPagesStayAfterViewing) {
  const e2e::RunResult r = Print("1,3", 3, "<Home><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.screen;
  const std::string out = e2e::ReadFile(Work("INV.OUT"));
  EXPECT_NE(out.find("I N V O I C E   D E T A I L"), std::string::npos) << out;
  EXPECT_NE(out.find("Total:       300.00"), std::string::npos) << out;
  EXPECT_NE(ViewerScreen(r.log, "INV.OUT").find("WORK ITEM 2"), std::string::npos) << r.log;
  const std::string report = e2e::ReadFile(inst_.Path("probe.txt"));
  EXPECT_NE(report.find("ActionCode=3"), std::string::npos) << report;
}

}  // namespace
