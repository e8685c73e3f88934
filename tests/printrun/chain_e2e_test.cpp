// The print runs as programs: the receivables menu starts the front end
// (its stand-in FRONTPROBE) on a fresh demo installation, which hands
// control to MIVOIVP1 and MIVOIVP2; the runs hand it to MIVOIVP3, which
// shows the output in the viewer, and back to the front end.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "recman/record_text.h"
#include "records/control_records.h"
#include "records/field_table.h"
#include "records/printed_list.h"
#include "records/record_fields.h"
#include "tests/e2e/harness.h"
#include "tests/printrun/test_invoices.h"

namespace {

namespace fs = std::filesystem;

class PrintChain : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string cmd = std::string(DEMO_SOURCE_DIR "/make_home.sh --replace " DEMO_SOURCE_DIR " ") +
                            SUITE_BIN_DIR + " " + inst_.home() + " " DEMO_STORE_DIR " >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    fs::create_directories(inst_.Path("tmp"));
    std::string settings = e2e::ReadFile(inst_.Path("suite.toml"));
    settings = e2e::Replaced(settings, "bin = \"../bin\"", "bin = \"" SUITE_BIN_DIR "\"");
    settings = e2e::Replaced(settings, "MIVOIVPT = \"MIVOIVPT\"", "MIVOIVPT = \"" SUITE_TEST_BIN_DIR "/FRONTPROBE\"");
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

// Numbering is a write: a read-only user's print run numbers nothing; the
// detail run is not refused.
TEST_F(PrintChain, AReadOnlyUserNumbersNothing) {
  e2e::WriteFile(inst_.Path("suite.toml"),
                 e2e::Replaced(e2e::ReadFile(inst_.Path("suite.toml")), "right = \"\"", "right = \"R\""));
  const std::string before = inst_.Recutil("dump " + inst_.Path("c/SUITE/DATA/ARONE"));
  const e2e::RunResult r = Print("1,3", 3, "<Enter><Home><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.screen;
  EXPECT_NE(r.log.find("Access Denied"), std::string::npos) << r.log;
  EXPECT_EQ(inst_.Recutil("dump " + inst_.Path("c/SUITE/DATA/ARONE")), before);
  const std::string report = e2e::ReadFile(inst_.Path("probe.txt"));
  EXPECT_EQ(report.find("InvoicesPrinted=-1"), std::string::npos) << report;
  EXPECT_NE(report.find("ActionCode=3"), std::string::npos) << "the detail run was not refused: " << report;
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

TEST_F(PrintChain, TheViewerShowsTheUsersScreenFileWhateverTheOutputFileSays) {
  const e2e::RunResult r = inst_.Run("TOLVIN", "3<Home><Esc><Esc>", {},
                                     {"FRONTPROBE_OUT=" + inst_.Path("probe.txt"), "FRONTPROBE_STEPS=9",
                                      "FRONTPROBE_DEVICE=2", "FRONTPROBE_FILE=INV"});
  EXPECT_NE(ViewerScreen(r.log, "SCREEN.TMP").find("PROBE SCREEN"), std::string::npos) << r.log;
  EXPECT_NE(e2e::ReadFile(inst_.Path("probe.txt")).find("ActionCode=9"), std::string::npos);
}

TEST_F(PrintChain, TheViewerWithoutAFileForItsDeviceStopsWithRunTimeError39) {
  for (const char* device : {"1", "7"}) {
    const e2e::RunResult r = inst_.Run("TOLVIN", "3<Esc><Esc>", {},
                                       {"FRONTPROBE_OUT=" + inst_.Path("probe.txt"), "FRONTPROBE_STEPS=9",
                                        std::string("FRONTPROBE_DEVICE=") + device});
    EXPECT_NE(r.log.find("CASE ELSE expected"), std::string::npos) << device << r.log;
    EXPECT_EQ(r.log.find("Unknown error"), std::string::npos) << device;
  }
}

TEST_F(PrintChain, AFormWhoseMasterIsNotTheInvoiceHeaderFileChangesNothing) {
  int status = -1;
  const std::string jobs = inst_.Recutil("dump " + inst_.Path("c/SUITE/DATA/JCJOBMST"), &status);
  ASSERT_EQ(status, 0);
  const std::string control = inst_.Recutil("dump " + inst_.Path("c/SUITE/DATA/ARONE"), &status);
  for (const char* steps : {"1", "3"}) {
    const e2e::RunResult r = inst_.Run("TOLVIN", "3<Esc><Esc>", {},
                                       {"FRONTPROBE_OUT=" + inst_.Path("probe.txt"), std::string("FRONTPROBE_STEPS=") + steps,
                                        "FRONTPROBE_DEVICE=3", "FRONTPROBE_MASTER=JCJOBMST-Jobs"});
    EXPECT_NE(r.log.find("Only MIVOHDR may be used as a master file"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("The form you selected uses JCJOBMST."), std::string::npos) << r.log;
    const std::string report = e2e::ReadFile(inst_.Path("probe.txt"));
    EXPECT_NE(report.find("InvoicesPrinted=0"), std::string::npos) << steps << report;
    EXPECT_FALSE(fs::exists(Work("INV.OUT"))) << steps;
    EXPECT_EQ(inst_.Recutil("dump " + inst_.Path("c/SUITE/DATA/JCJOBMST"), &status), jobs) << steps;
    EXPECT_EQ(inst_.Recutil("dump " + inst_.Path("c/SUITE/DATA/ARONE"), &status), control) << steps;
  }
}

// ---- The real chain: MIVOIVPT, MIVOIVP1/2/3, MIVOPOST ---------------------

using Records = std::vector<std::string>;

// The demo installation with the real print front end, two more due
// invoices of the demo's customer and job, billed by one of its formats,
// stored beside its held one.
class RealChain : public PrintChain {
 protected:
  void SetUp() override {
    PrintChain::SetUp();
    std::string settings = e2e::ReadFile(inst_.Path("suite.toml"));
    settings = e2e::Replaced(settings, "MIVOIVPT = \"" SUITE_TEST_BIN_DIR "/FRONTPROBE\"", "MIVOIVPT = \"MIVOIVPT\"");
    e2e::WriteFile(inst_.Path("suite.toml"), settings);
    Records headers, lines;
    for (const auto& [trans, lines_of] : {std::pair{"00050", 2}, std::pair{"00051", 1}}) {
      printrun::testing::TestInvoice t =
          printrun::testing::MakeInvoice(trans, " ", "012996", "HILLCREST HEALTH PARTNERS", lines_of);
      t.header.job_number = "HILL01";
      t.header.billing_key = "RT";  // the demo's progress format: line 3 billed ("B")
      t.header.results[3] = 1234.5;
      headers.push_back(records::Pack(records::InvoiceHeaderLayout(), t.header));
      for (records::InvoiceLineRecord& l : t.lines) {
        l.job_number = t.header.job_number;
        lines.push_back(records::Pack(records::InvoiceLineLayout(), l));
      }
    }
    Load("MIVOHDR", headers);
    Load("MIVOLIN", lines);
    demo_headers_ = Dump("MIVOHDR").size() - headers.size();
    demo_lines_ = Dump("MIVOLIN").size() - lines.size();
    r9_before_ = Dump("ARONE").at(0);
  }

  Records Dump(const std::string& name) const {
    Records records;
    std::istringstream in(Recutil("dump " + Data(name)));
    for (std::string line; std::getline(in, line);) {
      std::string record, error;
      EXPECT_TRUE(recman::TextToRecord(line, &record, &error)) << error;
      records.push_back(record);
    }
    return records;
  }
  // The printed-invoice list's records, as MIVOIVPT and MIVOPOST find it on
  // the user's own drive W:, a folder of "users".
  Records List() const {
    std::string bytes;
    for (const fs::directory_entry& user : fs::directory_iterator(inst_.Path("users")))
      bytes = e2e::ReadFile((user.path() / "SUITE/UTIL" / records::kPrintedListFileName).string());
    Records out;
    for (size_t at = 0; at + records::kPrintedListRecordLength <= bytes.size(); at += records::kPrintedListRecordLength)
      out.push_back(bytes.substr(at, records::kPrintedListRecordLength));
    return out;
  }

  size_t demo_headers_ = 0, demo_lines_ = 0;
  std::string r9_before_;

 private:
  std::string Data(const std::string& name) const { return inst_.Path("c/SUITE/DATA/" + name); }
  std::string Recutil(const std::string& args) const {
    int status = -1;
    std::string out = inst_.Recutil(args, &status);
    EXPECT_EQ(status, 0) << args;
    return out;
  }
  void Load(const std::string& name, const Records& records) const {
    std::string hex;
    for (const std::string& r : records) hex += recman::RecordToHex(r) + "\n";
    e2e::WriteFile(inst_.Path("load.hex"), hex);
    Recutil("load --hex " + Data(name) + " " + inst_.Path("load.hex"));
  }
};

// The front end's screens up to the output device: the print parameters
// and the demo's first form taken as offered.
const std::string kParametersAndForm = "3<Enter><Enter><Enter><Enter><Enter>";

TEST_F(RealChain, PrintedToADiskFileThenPostedFromTheMenu) {
  // Disk, file CHAIN; the viewer left (Home first: an Esc typed ahead would
  // end the walk); the action menu's last choice, post; the menu left.
  const e2e::RunResult r =
      inst_.Run("TOLVIN", kParametersAndForm + "<Down><Down><Enter>CHAIN<Enter><Home><Esc><End><Enter><Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  const std::string out = e2e::ReadFile(inst_.Path("c/SUITE/UTIL/CHAIN.OUT"));
  EXPECT_NE(out.find("Invoice No.:  01001"), std::string::npos) << out;
  EXPECT_NE(out.find("Invoice No.:  01002"), std::string::npos) << out;
  EXPECT_NE(ViewerScreen(r.log, "CHAIN.OUT").find("HILLCREST HEALTH PARTNERS"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("LOADING POST PROGRAM"), std::string::npos) << r.log;

  const Records list = List();
  ASSERT_EQ(list.size(), 3u);
  const records::PrintedListHead head = records::Unpack(records::PrintedListHeadLayout(), list[0]);
  EXPECT_EQ(head.count, 2);
  EXPECT_EQ(head.post_as, "N");
  for (size_t i = 1; i < list.size(); ++i) {
    const records::PrintedListEntry e = records::Unpack(records::PrintedListEntryLayout(), list[i]);
    EXPECT_EQ(e.invoice_number, i == 1 ? "01001" : "01002");
    EXPECT_EQ(e.mark, "P");
  }

  std::string r9 = r9_before_;
  records::PutSingle(r9, 9, records::GetSingle(r9_before_, 9) + 2);
  EXPECT_EQ(Dump("ARONE"), Records{r9});
  // Posted: the headers and their lines are gone, the receivables hold them.
  EXPECT_EQ(Dump("MIVOHDR").size(), demo_headers_);
  EXPECT_EQ(Dump("MIVOLIN").size(), demo_lines_);
  const Records open = Dump("AROPEN");
  ASSERT_EQ(open.size(), 2u) << r.log;
  EXPECT_EQ(open[0].substr(0, 5), "01001");
  EXPECT_EQ(open[1].substr(0, 5), "01002");
  const Records balances = Dump("ARBAL");
  ASSERT_EQ(balances.size(), 1u);
  EXPECT_EQ(balances[0].substr(0, 5), "00125");
}

TEST_F(RealChain, PrintedToTheScreenIsShownAndNothingIsPosted) {
  // Screen; the viewer left; Esc on the action menu returns to the menu.
  const e2e::RunResult r = inst_.Run("TOLVIN", kParametersAndForm + "<Down><Enter><Home><Esc><Esc><Esc>");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_NE(ViewerScreen(r.log, "SCREEN.TMP").find("Invoice No.:  01001"), std::string::npos) << r.log;
  EXPECT_FALSE(fs::exists(inst_.Path("c/SUITE/UTIL/SCREEN.TMP")));
  EXPECT_NE(r.log.find("RETURNING TO MENU"), std::string::npos) << r.log;
  EXPECT_EQ(Dump("MIVOHDR").size(), demo_headers_ + 2);
  EXPECT_TRUE(Dump("AROPEN").empty());
}

// The viewer on a terminal whose input has ended (no key script, stdin at
// end of file) shows the file and ends as when keys run out, rather than
// asking for a key again and again.
#if defined(__SANITIZE_ADDRESS__)
#define VIEWER_MEMORY_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIEWER_MEMORY_UNDER_SANITIZER 1
#endif
#endif

// A print run's output of 64 MiB is viewed to its last line, the viewer
// never holding more than half of it in memory.
TEST_F(PrintChain, TheViewerReadsTheLinesItShowsOfALargeFile) {
  constexpr int kLines = 500000;
  [[maybe_unused]] size_t size = 0;  // the bound is not kept under a sanitizer
  {
    std::string text;
    text.reserve(static_cast<size_t>(kLines) * 136);
    for (int n = 1; n <= kLines; ++n) {
      char line[32];
      std::snprintf(line, sizeof line, "LINE %06d ", n);
      text += line + std::string(121, n % 2 ? 'x' : 'y') + "\r\n";
    }
    e2e::WriteFile(inst_.Path("c/SUITE/UTIL/BIG.TXT"), text);
    size = text.size();
  }
  const e2e::RunResult r = inst_.Run("KASPEL", "<End><Esc>", {"C:\\SUITE\\UTIL\\BIG.TXT"});
  const std::vector<std::string> dumps = e2e::Dumps(r.log);
  ASSERT_FALSE(dumps.empty()) << r.log;
  EXPECT_NE(dumps.front().find("LINE 000001 xxx"), std::string::npos) << dumps.front();
  EXPECT_NE(e2e::Row(dumps.back(), 24).find("LINE 500000 yyy"), std::string::npos) << dumps.back();
  EXPECT_NE(e2e::Row(dumps.back(), 2).find("LINE 499978 yyy"), std::string::npos) << dumps.back();
#ifndef VIEWER_MEMORY_UNDER_SANITIZER
  // The viewer alone, ending after its first screen at the end of its
  // input; its peak memory as its parent sees it.
  const std::string command = "exec env -i SUITE_HOME=" + inst_.home() + " TMPDIR=" + inst_.Path("tmp") +
                              " TERM=xterm-256color LINES=25 COLUMNS=80 " SUITE_BIN_DIR
                              "/KASPEL 'C:\\SUITE\\UTIL\\BIG.TXT' </dev/null >/dev/null 2>&1";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage{};
  ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_LT(static_cast<size_t>(usage.ru_maxrss) * 1024, size / 2);
#endif
}

TEST_F(PrintChain, TheViewerEndsWhenItsTerminalInputHasEnded) {
  e2e::WriteFile(inst_.Path("c/SUITE/UTIL/VIEW.TXT"), "SHOWN LINE\r\n");
  const std::string command = "env -i SUITE_HOME=" + inst_.home() + " TMPDIR=" + inst_.Path("tmp") +
                              " TERM=xterm-256color LINES=25 COLUMNS=80 " SUITE_BIN_DIR "/KASPEL 'C:\\SUITE\\UTIL\\VIEW.TXT' </dev/null >" +
                              inst_.Path("terminal.txt") + " 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << command;
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_NE(e2e::ReadFile(inst_.Path("terminal.txt")).find("SHOWN LINE"), std::string::npos);
}

}  // namespace
