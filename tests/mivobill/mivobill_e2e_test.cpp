// MIVOBILL end to end: the receivables menu starts MIVO, which hands over
// to the invoice entry program, on a fresh copy of the demo installation.
// Key scripts add, find, change and delete invoices; the stored headers,
// lines and the TRANS counter are read back with recutil.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "recman/record_text.h"
#include "records/control_records.h"
#include "records/invoice_record.h"
#include "tests/e2e/harness.h"
#include "tests/mivo/demo_installation.h"

namespace {

using records::InvoiceHeaderRecord;
using records::InvoiceLineRecord;

// Some screen of the log shows `text` on row `row`.
bool RowShows(const std::string& log, int row, const std::string& text) {
  for (const std::string& dump : e2e::Dumps(log))
    if (e2e::Row(dump, row).find(text) != std::string::npos) return true;
  return false;
}
bool LastRowShows(const e2e::RunResult& r, int row, const std::string& text) {
  return e2e::Row(r.screen, row).find(text) != std::string::npos;
}

// The header of an invoice for job HILL01, phase ELEC (format RT, with
// retainage): the job and its customer looked up, the TRANS proposed,
// then the invoice, age, from and thru dates typed.
const char* const kHillcrestHeader = "HILL01ELEC<Enter><Enter><Enter><Enter>040196040196030196033196";
// One line typed on the detail screen.
const char* const kTypedLine = "<Alt-3>HILL01ELEC01000001<Enter>033196LEXTRA WORK<Enter>";
// Job RIVR02, phase SITE (format CP: its cost lines filled in detail).
const char* const kRiversideHeader = "RIVR02SITE<Enter><Enter><Enter><Enter>040196040196010196033196";

class MivobillRoad : public ::testing::Test {
 protected:
  // The menu's invoice entry with `keys` in MIVOBILL; Esc to the menu and
  // out of it.
  e2e::RunResult Session(const std::string& keys) const {
    return demo.inst().Run("TOLVIN", "1" + keys + "<Esc><Esc>");
  }
  // The same without leaving: the run ends with the script, its last
  // screen MIVOBILL's.
  e2e::RunResult Look(const std::string& keys) const { return demo.inst().Run("TOLVIN", "1" + keys); }

  std::vector<std::string> Records(const std::string& file) const { return demo.Records(file); }
  // MIVOHDR by TRANS number.
  std::map<std::string, records::InvoiceHeaderRecord> Headers() const { return demo.Headers(); }
  std::vector<records::InvoiceLineRecord> Lines(const std::string& trans) const { return demo.Lines(trans); }

  // The next TRANS number of ARONE "R9".
  float Counter() const {
    for (const std::string& r : Records("ARONE"))
      if (r.substr(0, 2) == "R9") return records::TransCounterFromControlRecord(r, 0);
    return -1;
  }

  e2e::DemoInstallation demo;
};

TEST_F(MivobillRoad, AnInvoiceAddedFoundChangedTwiceAndDeleted) {
  ASSERT_EQ(Headers().size(), 1u);  // the demo's invoice 00042 of job OAKS03
  ASSERT_EQ(Counter(), 43);

  // Add: the progress bill of the retainage format on the billing page,
  // to the cent; a line typed; the invoice stored with the TRANS proposed.
  e2e::RunResult r = Look(std::string(kHillcrestHeader) + "<Alt-2>" + kTypedLine + "<Alt-1><F1>");
  EXPECT_TRUE(RowShows(r.log, 15, "│00043   │")) << "the TRANS number proposed";
  EXPECT_TRUE(RowShows(r.log, 8, "CONTRACT EARNED TO DATE            ║    114,500.00║"));
  EXPECT_TRUE(RowShows(r.log, 9, "LESS PREVIOUSLY BILLED             ║     60,000.00║"));
  EXPECT_TRUE(RowShows(r.log, 10, "BILLED THIS PERIOD                 ║     54,500.00║"));
  EXPECT_TRUE(RowShows(r.log, 11, "LESS RETAINAGE                     ║     -5,450.00║"));
  EXPECT_TRUE(RowShows(r.log, 12, "AMOUNT DUE THIS INVOICE            ║     49,050.00║"));
  // After the Add the screens are empty for the next invoice.
  EXPECT_TRUE(LastRowShows(r, 6, "►JOB       ◄│                          │")) << r.screen;
  EXPECT_TRUE(LastRowShows(r, 15, "►TRANS    ◄│        │"));
  auto headers = Headers();
  ASSERT_EQ(headers.count("00043"), 1u) << r.screen;
  const InvoiceHeaderRecord added = headers["00043"];
  EXPECT_EQ(added.job_number.substr(0, 10), "HILL01ELEC");
  EXPECT_EQ(added.customer_number, "00125");
  EXPECT_EQ(added.billing_key, "RT");
  EXPECT_EQ(added.from_date + added.thru_date, "030196033196");
  const double bill[] = {0, 114500.00, 60000.00, 54500.00, -5450.00, 49050.00};
  for (int k = 1; k <= 5; ++k) EXPECT_DOUBLE_EQ(added.results[static_cast<size_t>(k)], bill[k]) << k;
  EXPECT_EQ(added.inputs[1][1], 240000.0);  // the contract
  EXPECT_EQ(added.inputs[1][2], 18500.0);   // and its change order
  std::vector<InvoiceLineRecord> lines = Lines("00043");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].job_number.substr(0, 18), "HILL01ELEC01000001");
  EXPECT_EQ(lines[0].date, "033196");
  EXPECT_EQ(lines[0].description.substr(0, 10), "EXTRA WORK");
  EXPECT_EQ(Counter(), 44);

  // A second invoice, of the cost-plus format: its lines filled in detail
  // from the job's costs when the bill is computed at the Add.
  r = Session(std::string(kRiversideHeader) + "<F1>");
  EXPECT_EQ(r.exit_code, 0) << r.screen;
  EXPECT_NE(r.log.find("RETURNING TO MENU"), std::string::npos);
  headers = Headers();
  ASSERT_EQ(headers.count("00044"), 1u) << r.screen;
  lines = Lines("00044");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].job_number.substr(0, 14), "RIVR02SITE0100");
  EXPECT_EQ(lines[0].document, "PR0122");
  EXPECT_EQ(Counter(), 45);
  r = Look(kRiversideHeader);
  EXPECT_TRUE(LastRowShows(r, 15, "│00045   │")) << "the next TRANS proposed";

  // Found again: Inquire by the job, First and Next by the job key.
  r = Look("<Alt-I>HILL01<F1>");
  EXPECT_TRUE(LastRowShows(r, 15, "│00043   │")) << r.screen;
  EXPECT_TRUE(LastRowShows(r, 23, "INVOICE TOTAL:   54,500.00"));
  r = Look("<Alt-I>RIVR02<F1><Alt-F><F1>");
  EXPECT_TRUE(LastRowShows(r, 15, "│00043   │")) << r.screen;  // HILL01 sorts first
  r = Look("<Alt-I>HILL01<F1><Alt-N><F1>");
  EXPECT_TRUE(LastRowShows(r, 15, "│00042   │")) << r.screen;  // then OAKS03
  r = Look("<Alt-N><F1>");  // nothing read yet: no key to go on from
  EXPECT_TRUE(RowShows(r.log, 25, "NO KEY GIVEN")) << r.screen;
  r = Look("<Alt-I>PINE09<F1>");
  EXPECT_TRUE(RowShows(r.log, 25, "RECORD NOT FOUND")) << r.screen;
  r = Look("<Alt-I>RIVR02<F1><Alt-N><F1>");
  EXPECT_TRUE(RowShows(r.log, 25, "   END OF KEY - 'JOB")) << r.screen;

  // Changed twice in one session: the status, then the buyer's P.O.
  r = Session("<Alt-I>HILL01<F1><Alt-C><Enter><Enter><Enter><Enter><Enter>P<F1>"
              "<Enter><Enter><Enter><Enter><Enter>S<F1>");
  headers = Headers();
  EXPECT_EQ(headers["00043"].status, "S ") << r.screen;
  EXPECT_EQ(headers["00043"].results, added.results);  // the stored bill kept
  EXPECT_EQ(Lines("00043").size(), 1u);
  EXPECT_EQ(Counter(), 45);

  // Deleted with its lines; the other invoices stay.
  r = Session("<Alt-I>HILL01<F1><Alt-D><F1>");
  headers = Headers();
  EXPECT_EQ(headers.count("00043"), 0u) << r.screen;
  EXPECT_EQ(headers.count("00042"), 1u);
  EXPECT_EQ(headers.count("00044"), 1u);
  EXPECT_TRUE(Lines("00043").empty());
  EXPECT_FALSE(Lines("00044").empty());
  EXPECT_EQ(r.exit_code, 0);
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// A second session in a real terminal (tmux), so that it can wait, with
// the invoice it read on its screens, while another session writes.
class TerminalSession {
 public:
  explicit TerminalSession(const e2e::Installation& inst) {
    Tmux("kill-server");
    Tmux("new-session -d -s entry -x 90 -y 28 \"env -u SUITE_KEYS SUITE_HOME=" + inst.home() +
         " TMPDIR=" + inst.home() + "/tmp TERM=xterm-256color " SUITE_BIN_DIR "/TOLVIN\"");
  }
  ~TerminalSession() { e2e::EndTmuxServer("mivobill-e2e"); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void Keys(const std::string& keys) { Tmux("send-keys -t entry " + keys); }
  // The screen once it shows `text` (or as it is when it never does).
  std::string WaitFor(const std::string& text) {
    std::string pane;
    for (int i = 0; i < 600; ++i) {
      pane = Tmux("capture-pane -p -t entry");
      if (pane.find(text) != std::string::npos) break;
      ::usleep(50000);
    }
    return pane;
  }

 private:
  static std::string Tmux(const std::string& args) {
    return e2e::Output("tmux -L mivobill-e2e " + args + " 2>/dev/null");
  }
};

TEST_F(MivobillRoad, AChangeOfAnInvoiceAnotherSessionChangedMeanwhileWritesNothing) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not here";
  TerminalSession second(demo.inst());
  second.WaitFor("Invoice Entry");
  second.Keys("1");
  second.WaitFor("<F1>=Process");  // the header screen, its pass begun
  second.Keys("M-i OAKS03 F1");
  // The job's look-up fills the customer before the inquiry's record is
  // shown: wait for the invoice itself.
  std::string pane = second.WaitFor("00042");
  ASSERT_NE(pane.find("00042"), std::string::npos) << pane;
  ASSERT_NE(pane.find("OAK STREET HOLDINGS"), std::string::npos) << pane;

  // Meanwhile the first session changes the invoice's status. One menu a
  // user and users' folder: this one runs with a users' folder of its own.
  const std::string settings_path = demo.inst().Path("suite.toml");
  const std::string settings = e2e::ReadFile(settings_path);
  e2e::WriteFile(settings_path, Replace(settings, "W = { dir = \"users\"", "W = { dir = \"users-first\""));
  const e2e::RunResult first = Session("<Alt-I>OAKS03<F1><Alt-C><Enter><Enter><Enter><Enter><Enter>P<F1>");
  e2e::WriteFile(settings_path, settings);
  ASSERT_EQ(Headers()["00042"].status, "P ") << first.screen;
  const std::vector<std::string> stored = Records("MIVOHDR");

  // The second session's Change of what it read is refused.
  second.Keys("M-c Enter Enter Enter Enter Enter Q F1");
  pane = second.WaitFor("Press <ENTER> to continue");
  EXPECT_NE(pane.find("UPDATE CONFLICT - Must Re-Inquire & Update"), std::string::npos) << pane;
  EXPECT_EQ(Records("MIVOHDR"), stored);
  EXPECT_EQ(Headers()["00042"].status, "P ");
  second.Keys("Enter Escape");
  second.WaitFor("Invoice Entry");
  second.Keys("Escape");
}

// A user with the right to read only may find invoices but is refused at
// the process key for an Add and a Delete; nothing is written, the TRANS
// counter stays.
TEST_F(MivobillRoad, AReadOnlyUserFindsButWritesNothing) {
  const std::string settings_path = demo.inst().Path("suite.toml");
  e2e::WriteFile(settings_path, Replace(e2e::ReadFile(settings_path), "right = \"\"", "right = \"R\""));
  const std::vector<std::string> stored = Records("MIVOHDR");
  e2e::RunResult r = Session(std::string(kHillcrestHeader) + "<F1><Enter><Alt-I><F2>OAKS03<F1><Alt-D><F1><Enter>");
  EXPECT_TRUE(RowShows(r.log, 25, "Access Denied  -  Press <Enter> to continue")) << r.screen;
  EXPECT_TRUE(RowShows(r.log, 15, "│00042   │"));  // the inquiry found the invoice
  EXPECT_EQ(Records("MIVOHDR"), stored);
  EXPECT_EQ(Counter(), 43);
}

// A TRANS typed short is the five-digit number: the same number typed with
// its zeros is the same invoice and is refused as a second one.
TEST_F(MivobillRoad, ATransTypedShortIsTheNumberWithItsZeros) {
  const std::string header = "HILL01ELEC<Enter><Enter>{trans}<Enter><Enter>040196040196030196033196<F1>";
  e2e::RunResult r = Session(Replace(header, "{trans}", "100"));
  auto headers = Headers();
  ASSERT_EQ(headers.count("00100"), 1u) << r.screen;
  EXPECT_EQ(headers.count("100  "), 0u);
  EXPECT_EQ(Counter(), 43) << "a number typed by hand leaves the counter";
  r = Session(Replace(header, "{trans}", "00100") + "<Enter>");
  EXPECT_NE(r.log.find("Press <ENTER> to continue"), std::string::npos) << r.screen;
  EXPECT_EQ(Headers().size(), headers.size()) << "no second invoice 00100";
}

// A code blanked in a Change is stored blank, not as the zeros it is
// looked up with at the process key.
TEST_F(MivobillRoad, ACodeBlankedInAChangeIsStoredBlank) {
  const e2e::RunResult r = Session("<Alt-I>OAKS03<F1><Alt-C><End> <F1>");
  const std::vector<std::string> headers = Records("MIVOHDR");  // the demo's invoice 00042 alone
  ASSERT_EQ(headers.size(), 1u);
  const std::string& stored = headers[0];
  EXPECT_EQ(stored.substr(303, 5), "     ") << "the class, bytes 304-308\n" << r.screen;
  EXPECT_EQ(stored.substr(286, 17), "NPCRTNORTHMLOWE01") << "the other codes as they were";
}

// What an Add of job HILL01 (no phase, area, task or change order) stores,
// its levels passed with `level_key`: the header and lines of the invoice.
struct AddedInvoice {
  InvoiceHeaderRecord header;
  std::vector<InvoiceLineRecord> lines;
  std::string screen;
};
AddedInvoice AddJobWithBlankLevels(const std::string& level_key) {
  e2e::DemoInstallation fresh;
  std::string keys = "1HILL01";
  keys += level_key + level_key;  // the phase and the change order (area and task are not entered)
  const e2e::RunResult r =
      fresh.inst().Run("TOLVIN", keys + "<Enter><Enter><Enter>040196040196030196033196<F1><Esc><Esc>");
  AddedInvoice added;
  added.screen = r.log;
  auto headers = fresh.Headers();
  if (headers.count("00043") == 1) added.header = headers["00043"];
  added.lines = fresh.Lines("00043");
  return added;
}

// A blank job level passed with Enter is looked up as zeros but stored
// blank: the bill and its lines are those of the job itself, as when the
// levels are passed with Tab (which runs no look-up).
TEST(MivobillBlankLevels, EnterOnBlankLevelsBillsAsTabDoes) {
  const AddedInvoice with_tab = AddJobWithBlankLevels("<Tab>");
  const AddedInvoice with_enter = AddJobWithBlankLevels("<Enter>");
  ASSERT_EQ(with_tab.header.trans, "00043") << with_tab.screen;
  ASSERT_EQ(with_enter.header.trans, "00043") << with_enter.screen;
  EXPECT_EQ(with_enter.header.job_number, "HILL01" + std::string(14, ' '));
  EXPECT_EQ(with_tab.header.job_number, with_enter.header.job_number);
  EXPECT_EQ(with_tab.header.inputs[7][1], 16380.0) << "the job's labour gathered";
  EXPECT_EQ(with_enter.header.inputs, with_tab.header.inputs);
  EXPECT_EQ(with_enter.header.results, with_tab.header.results);
  ASSERT_EQ(with_enter.lines.size(), with_tab.lines.size());
  for (size_t i = 0; i < with_tab.lines.size(); ++i) {
    EXPECT_EQ(with_enter.lines[i].job_number, with_tab.lines[i].job_number) << i;
    EXPECT_EQ(with_enter.lines[i].amount, with_tab.lines[i].amount) << i;
    EXPECT_EQ(with_enter.lines[i].description, with_tab.lines[i].description) << i;
  }
}

struct DateCase {
  const char* typed;  // the invoice date's month, day and year, then "03"
  const char* shown;  // the invoice date after it
};

// Through the real key loop: a date in three parts is checked on leaving
// its year; a refused date puts the cursor back on its month, so that the
// "03" typed next corrects the month, while after a valid date it goes to
// the age date.
TEST_F(MivobillRoad, DatesInPartsAreCheckedOnLeavingTheYear) {
  const DateCase cases[] = {{"022996", "02/29/96"},   // 1996 is a leap year
                            {"022997", "03/29/97"},   // 1997 is not
                            {"023096", "03/30/96"},   // no February 30
                            {"133196", "03/31/96"},   // no month 13
                            {"043196", "03/31/96"},   // April has 30 days
                            {"123196", "12/31/96"},
                            {"1 3196", "01/31/96"}};  // one digit and a blank: "01"
  for (const DateCase& c : cases) {
    const e2e::RunResult r = Look(std::string("HILL01ELEC<Enter><Enter><Enter><Enter>") + c.typed + "03");
    EXPECT_TRUE(LastRowShows(r, 17, std::string("INV  DATE │") + c.shown + "│")) << c.typed << "\n" << r.screen;
  }
}

// Line pages and insertion through the real key loop; the lines stored
// with the invoice are those of every page.
TEST_F(MivobillRoad, LinesMoveAcrossPagesAndInsertedLinesPushTheOthersOn) {
  const std::string lines = "<Alt-3>AAAAAA<F9>BBBBBB<PgDn>CCCCCC<PgUp>";
  e2e::RunResult r = Look(std::string(kHillcrestHeader) + lines);
  EXPECT_TRUE(RowShows(r.log, 1, "PAGE  2"));
  EXPECT_TRUE(LastRowShows(r, 1, "PAGE  1")) << r.screen;
  EXPECT_TRUE(LastRowShows(r, 5, "BBBBBB│"));  // inserted before the line typed first
  EXPECT_TRUE(LastRowShows(r, 6, "AAAAAA│"));
  r = Session(std::string(kHillcrestHeader) + lines + "<Alt-1><F1>");
  std::vector<std::string> jobs;
  for (const InvoiceLineRecord& l : Lines("00043")) jobs.push_back(l.job_number.substr(0, 6));
  std::sort(jobs.begin(), jobs.end());
  EXPECT_EQ(jobs, (std::vector<std::string>{"AAAAAA", "BBBBBB", "CCCCCC"})) << r.screen;
}

}  // namespace
