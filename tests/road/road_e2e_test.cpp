// The road of invoices through the whole suite on a fresh copy of the demo
// installation, headless from the receivables menu: MIVO and MIVOBILL
// enter them, MIVOIVPT prints them to disk with MIVOIVP1 and detail pages
// with MIVOIVP2, MIVOPOST posts them; what the store and the folders hold
// afterwards is read back. Two users of one installation share the store
// and the data folder, never their work files; eight users at once enter,
// print and post on one store. The same roads typed into a real terminal
// are the terminal_*_test files beside this one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "recman/record_text.h"
#include "recman/status_codes.h"
#include "records/invoice_record.h"
#include "records/jobcost_files.h"
#include "records/printed_list.h"
#include "records/receivables_records.h"
#include "records/record_fields.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "tests/e2e/harness.h"
#include "tests/holding/held_cost.h"
#include "tests/mivo/demo_installation.h"
#include "tests/road/road_support.h"

namespace {

namespace fs = std::filesystem;

using road::DetailToDisk;
using road::FilesBelow;
using road::Has;
using road::kHillcrest;
using road::kPost;
using road::kRiverside;
using road::PrintAndPost;
using road::PrintToDisk;

template <class Record>
std::map<std::string, Record> ByKey(const std::vector<std::string>& records, std::string Record::*key) {
  std::map<std::string, Record> out;
  for (const std::string& r : records) {
    Record rec = Record::Unpack(r);
    out[rec.*key] = rec;
  }
  return out;
}

using recman::testing::Backend;

class Road : public ::testing::Test {
 protected:
  explicit Road(Backend backend = Backend::kSqlite) : demo("", backend), backend_(backend) {}
  void SetUp() override { RECMAN_SKIP_WITHOUT_SERVER(backend_); }

  e2e::RunResult Menu(const std::string& menu, const std::string& keys,
                      const std::vector<std::string>& env = {}) const {
    return demo.inst().Run(menu, keys, {}, env);
  }
  std::map<std::string, records::InvoiceHeaderRecord> Headers() const { return demo.Headers(); }
  std::vector<records::InvoiceLineRecord> Lines(const std::string& trans) const { return demo.Lines(trans); }

  std::string Session(const std::string& user, const std::string& menu) const {
    return road::Session(demo.inst(), user, menu);
  }
  std::string Util(const std::string& name) const { return demo.inst().Path("c/SUITE/UTIL/" + name); }

  e2e::DemoInstallation demo;
  Backend backend_;
};

// The roads that run on each store: the SQLite one and the server's.
class RoadOnEachStore : public Road, public ::testing::WithParamInterface<Backend> {
 protected:
  RoadOnEachStore() : Road(GetParam()) {}
};

TEST_P(RoadOnEachStore, TwoInvoicesEnteredPrintedWithDetailPagesAndPosted) {
  // The demo's invoice 00042 of job OAKS03 is held ("H") and stays.
  ASSERT_EQ(Headers().size(), 1u);
  e2e::RunResult r = Menu("TOLVIN", std::string("1") + kHillcrest + kRiverside + "<Esc><Esc>");
  ASSERT_EQ(r.exit_code, 0) << r.screen;
  auto headers = Headers();
  ASSERT_EQ(headers.count("00043"), 1u) << r.screen;
  ASSERT_EQ(headers.count("00044"), 1u) << r.screen;
  const double hillcrest_billed = headers["00043"].results[3];
  const double hillcrest_retained = headers["00043"].results[4];
  // The cost-plus format bills its line 4: the costs of the lines and more.
  const double riverside_billed = headers["00044"].results[4];
  EXPECT_EQ(hillcrest_billed, 54500.00);
  EXPECT_EQ(hillcrest_retained, -5450.00);
  const std::vector<records::InvoiceLineRecord> riverside_lines = Lines("00044");
  ASSERT_GE(riverside_lines.size(), 2u);
  double riverside_costs = 0;
  for (const auto& line : riverside_lines) riverside_costs += std::stod(line.amount);
  EXPECT_GT(riverside_billed, riverside_costs);

  r = Menu("TOLVIN", "3" + PrintToDisk("INV") + DetailToDisk("DET") + kPost + "<Esc>");
  ASSERT_EQ(r.exit_code, 0) << r.screen;
  EXPECT_TRUE(Has(r.log, "LOADING POST PROGRAM")) << r.log;
  const std::string invoices = e2e::ReadFile(Util("INV.OUT"));
  EXPECT_TRUE(Has(invoices, "Invoice No.:  01001")) << invoices;
  EXPECT_TRUE(Has(invoices, "Invoice No.:  01002")) << invoices;
  EXPECT_TRUE(Has(invoices, "HILLCREST HEALTH PARTNERS"));
  EXPECT_TRUE(Has(invoices, "RIVERSIDE SCHOOL DISTRICT"));
  EXPECT_TRUE(Has(invoices, "AMOUNT DUE THIS INVOICE                   49,050.00")) << invoices;
  EXPECT_FALSE(Has(invoices, "OAK STREET HOLDINGS"));
  const std::string details = e2e::ReadFile(Util("DET.OUT"));
  EXPECT_TRUE(Has(details, "I N V O I C E   D E T A I L")) << details;
  EXPECT_TRUE(Has(details, riverside_lines[0].description.substr(0, 10))) << details;

  // Posted: the two invoices' headers and lines are gone, the held one stays.
  headers = Headers();
  EXPECT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers.count("00042"), 1u);
  EXPECT_TRUE(Lines("00043").empty());
  EXPECT_TRUE(Lines("00044").empty());
  EXPECT_FALSE(Lines("00042").empty());

  // Receivables: each bill under its invoice number, the retention of the
  // retainage format under the next number; the customers' balances.
  using records::ReceivablesTransactionRecord;
  auto open = ByKey(demo.Records("AROPEN"), &ReceivablesTransactionRecord::number);
  ASSERT_EQ(open.size(), 3u);
  EXPECT_EQ(open["01001"].customer_number, "00125");
  EXPECT_EQ(open["01001"].amount, hillcrest_billed);
  EXPECT_EQ(open["01003"].customer_number, "00125");
  EXPECT_EQ(open["01003"].amount, hillcrest_retained);
  EXPECT_EQ(open["01002"].customer_number, "00210");
  EXPECT_NEAR(open["01002"].amount, riverside_billed, 0.005);
  EXPECT_EQ(demo.Records("ARBAL").size(), 2u);
  double distributed = 0;
  for (const std::string& d : demo.Records("ARDIST")) distributed += records::DistributionRecord::Unpack(d).amount;
  EXPECT_NEAR(distributed, 0, 0.005) << "every distribution balances";

  // Job cost: an A/R billing transaction of each invoice and one of the
  // retention.
  std::map<std::string, double> billed_by_reference;
  for (const std::string& t : demo.Records("JCCURTRN")) {
    const auto tr = records::CostTransactionRecord::Unpack(t);
    billed_by_reference[tr.reference.substr(0, 5)] += tr.amount;
  }
  EXPECT_EQ(billed_by_reference.size(), 3u);
  EXPECT_NEAR(billed_by_reference["01001"], hillcrest_billed, 0.005);
  EXPECT_NEAR(billed_by_reference["01002"], riverside_billed, 0.005);
  EXPECT_NEAR(std::abs(billed_by_reference["01003"]), std::abs(hillcrest_retained), 0.005);
}

TEST_F(Road, AHoldingRecordAddedByTheHoldingEditorIsBilledWithItsJob) {
  const e2e::RunResult r =
      Menu("TOLVIN", std::string("4") + holding_test::kWeldingRods.AddKeys() + "<Esc>1" + kRiverside + "<Esc><Esc>");
  ASSERT_EQ(r.exit_code, 0) << r.screen;
  bool billed = false;
  for (const auto& line : Lines("00043"))
    billed |= line.document.substr(0, 6) == "AP9001" && line.description.substr(0, 12) == "WELDING RODS" &&
              std::stod(line.amount) == 300.25 && line.job_number.substr(0, 18) == "RIVR02SITE01000001";
  EXPECT_TRUE(billed) << r.screen;
}

TEST_F(Road, EachUsersWorkFilesAreTheirOwnAndTheStoreIsShared) {
  // ALICE enters an invoice, BOB finds it in the store, ALICE prints it to
  // disk and posts it (posting gives the customer file its field buffer);
  // her menu leaves the inventory entry with its work file open. Then BOB
  // enters another invoice, of the format whose cost filter is a shared
  // text file.
  e2e::RunResult r = Menu("TOLVIN", std::string("1") + kHillcrest + "<Esc><Esc>", {Session("ALICE", "TOLVIN")});
  ASSERT_EQ(r.exit_code, 0) << r.screen;
  r = Menu("TOLVIN", "1<Alt-I>HILL01<F1>", {Session("BOB", "TOLVIN")});
  EXPECT_TRUE(Has(e2e::Row(r.screen, 15), "│00043   │")) << r.screen;
  r = Menu("TOLVIN", PrintAndPost("ALICE"), {Session("ALICE", "TOLVIN")});
  ASSERT_EQ(r.exit_code, 0) << r.screen;
  r = Menu("MERKAS", "1", {Session("ALICE", "MERKAS")});
  r = Menu("TOLVIN", std::string("1") + kRiverside + "<Esc><Esc>", {Session("BOB", "TOLVIN")});
  ASSERT_EQ(r.exit_code, 0) << r.screen;

  const std::set<std::string> alice = FilesBelow(demo.inst().Path("users/ALICE"));
  const std::set<std::string> bob = FilesBelow(demo.inst().Path("users/BOB"));
  for (const char* file : {"SUITE/UTIL/MIVOSC3.TMP", "SUITE/UTIL/MIVOIVPP.TMP", "SUITE/UTIL/IVTRAN.TMP",
                           "SUITE/WORK/AR01FLD.TMP"})
    EXPECT_EQ(alice.count(file), 1u) << file;
  EXPECT_EQ(bob.count("SUITE/UTIL/MIVOSC3.TMP"), 1u);
  EXPECT_EQ(bob.count("SUITE/UTIL/MIVOIVPP.TMP"), 0u) << "BOB never printed";
  EXPECT_EQ(bob.count("SUITE/UTIL/IVTRAN.TMP"), 0u);
  EXPECT_EQ(bob.count("SUITE/WORK/AR01FLD.TMP"), 0u) << "BOB never posted";
  // No work file is in a shared folder.
  for (const char* shared : {"c/SUITE/WORK", "c/SUITE/UTIL"})
    for (const std::string& file : FilesBelow(demo.inst().Path(shared)))
      EXPECT_EQ(file.find(".TMP"), std::string::npos) << shared << "/" << file;
  EXPECT_TRUE(fs::exists(Util("ALICE.OUT")));
  auto headers = Headers();
  EXPECT_EQ(headers.count("00043"), 0u) << "ALICE posted her invoice";
  EXPECT_EQ(headers.count("00044"), 1u) << "and only hers";
  EXPECT_GE(Lines("00044").size(), 2u) << "BOB's bill read the shared cost filter";
}

TEST_F(Road, TwoUsersPrintingToTheScreenAtOnceEachSeeTheirOwnScreenFile) {
  if (!road::HaveTmux()) GTEST_SKIP() << "tmux is not here";
  ASSERT_EQ(Menu("TOLVIN", std::string("1") + kHillcrest + "<Esc><Esc>", {Session("ALICE", "TOLVIN")}).exit_code, 0);
  // ALICE's print to the screen stays in the viewer while BOB prints to
  // the screen and leaves his viewer.
  road::Terminal alice(demo.inst(), "TOLVIN", {Session("ALICE", "TOLVIN")});
  alice.WaitFor("Invoice Entry");
  alice.Keys("3");
  alice.WaitFor("INVOICE SELECTION");
  alice.Script("<Enter><Enter><Enter><Enter><Enter>");
  alice.WaitFor("OUTPUT SELECTION");
  alice.Script("<Down><Enter>");
  const std::string shown = alice.WaitFor(" W:\\SUITE\\UTIL\\SCREEN.TMP");
  const std::string alices_file = demo.inst().Path("users/ALICE/SUITE/UTIL/SCREEN.TMP");
  const std::string printed = e2e::ReadFile(alices_file);
  EXPECT_TRUE(Has(printed, "HILLCREST HEALTH PARTNERS")) << shown;
  EXPECT_EQ(fs::status(alices_file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  const e2e::RunResult bob =
      Menu("TOLVIN", "3<Enter><Enter><Enter><Enter><Enter><Down><Enter><Home><Esc><Esc><Esc>", {Session("BOB", "TOLVIN")});
  EXPECT_EQ(bob.exit_code, 0) << bob.screen;
  EXPECT_TRUE(Has(bob.log, " W:\\SUITE\\UTIL\\SCREEN.TMP")) << bob.log;
  EXPECT_FALSE(fs::exists(demo.inst().Path("users/BOB/SUITE/UTIL/SCREEN.TMP"))) << "left with his viewer";
  EXPECT_EQ(e2e::ReadFile(alices_file), printed) << "ALICE's screen file as her print left it";
  EXPECT_FALSE(fs::exists(Util("SCREEN.TMP")));

  alice.Keys("Escape");
  alice.WaitFor("REPRINT");
  EXPECT_FALSE(fs::exists(alices_file));
}

TEST_P(RoadOnEachStore, EightUsersMeetingAHeldCounterLockAreToldAndEnterNothing) {
  // This process, as another user of the store, holds the lock of the
  // TRANS counter (ARONE "R9") that entry takes when it adds an invoice.
  auto call = [&](int operation, const std::string& key) { return road::OtherUserCall(demo.inst(), operation, key); };
  ASSERT_EQ(call(recman::op::kOpen, std::string("C:\\SUITE\\DATA\\ARONE") + '\0'), 0);
  const std::string counter = "R9" + std::string(28, ' ');
  ASSERT_EQ(call(recman::op::kGetEqual + recman::op::kNoWaitLockBias, counter), 0);

  // With the demo's lock settings each user's add is told "LOCK ACTIVE";
  // Esc there leaves the invoice unsaved.
  const std::vector<e2e::RunResult> runs =
      road::AllAtOnce(demo.inst(), 8, std::string("1") + kHillcrest + "<Esc><Esc>");
  for (const e2e::RunResult& r : runs) {
    EXPECT_EQ(r.exit_code, 0) << r.screen;
    EXPECT_TRUE(Has(r.log, "LOCK ACTIVE                                 <Enter>=Retry,   <Esc>=Abort/Exit")) << r.screen;
  }
  EXPECT_EQ(Headers().size(), 1u) << "an invoice was saved without its number";

  // Once the lock is let go, the next add takes the counter's number: the
  // abandoned adds used none.
  ASSERT_EQ(call(recman::op::kUnlock, counter), 0);
  ASSERT_EQ(Menu("TOLVIN", std::string("1") + kHillcrest + "<Esc><Esc>").exit_code, 0);
  const auto headers = Headers();
  EXPECT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers.count("00043"), 1u);
  call(recman::op::kClose, counter);
}

INSTANTIATE_TEST_SUITE_P(Stores, RoadOnEachStore, ::testing::ValuesIn(recman::testing::Backends()),
                         recman::testing::BackendTestName);

// Where the users work: on one store of each kind, or at two machines (two
// installation folders, each with users of its own) on one server store.
struct Placement {
  const char* name;
  Backend backend;
  int machines;
};

// Eight users at once on one store, each in a session of their own: all
// enter an invoice for the same job and customer, then all print and post
// at once. The frame waits out the record locks of entry (the installation
// retries long enough); a print run that meets a header another run holds
// says so with the record manager's status and ends its walk.
class ManyUsers : public Road, public ::testing::WithParamInterface<Placement> {
 protected:
  static constexpr int kUsers = 8;
  ManyUsers() : Road(GetParam().backend) {}
  void SetUp() override {
    Road::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(road::RetryLongEnough(demo.inst()));
    if (GetParam().machines == 2) second_ = std::make_unique<e2e::Installation>(e2e::Installation::SecondMachine{demo.inst()});
  }
  // Runs `keys` in every user's menu at once, the users shared out over
  // the machines; their results.
  std::vector<e2e::RunResult> AllAtOnce(const std::string& keys) {
    if (!second_) return road::AllAtOnce(demo.inst(), kUsers, keys);
    std::vector<e2e::RunResult> there;
    std::thread at_second([&] { there = road::AllAtOnce(*second_, kUsers / 2, keys); });
    std::vector<e2e::RunResult> here = road::AllAtOnce(demo.inst(), kUsers - kUsers / 2, keys);
    at_second.join();
    here.insert(here.end(), there.begin(), there.end());
    return here;
  }
  std::unique_ptr<e2e::Installation> second_;
};

INSTANTIATE_TEST_SUITE_P(Stores, ManyUsers,
                         ::testing::Values(Placement{"Sqlite", Backend::kSqlite, 1},
                                           Placement{"Server", Backend::kServer, 1},
                                           Placement{"ServerAtTwoMachines", Backend::kServer, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ManyUsers, EveryInvoiceEnteredIsPostedOnceAndTheTotalsAddUp) {
  std::vector<e2e::RunResult> runs = AllAtOnce(std::string("1") + kHillcrest + "<Esc><Esc>");
  for (const auto& r : runs) EXPECT_EQ(r.exit_code, 0) << r.screen;
  auto headers = Headers();
  ASSERT_EQ(headers.size(), kUsers + 1u) << "an invoice entered was lost";
  double billed = 0, retained = 0;
  for (const auto& [trans, h] : headers) {
    if (trans == "00042") continue;
    billed += h.results[3];
    retained += h.results[4];
  }
  EXPECT_EQ(headers.rbegin()->first, "00050") << "every TRANS number taken once";

  // They print in turn: one run numbers invoices at a time.
  runs = AllAtOnce(road::PrintInTurnAndPost("OUT"));
  int posted_runs = 0;
  for (const auto& r : runs) {
    posted_runs += Has(r.log, "LOADING POST PROGRAM");
    const bool told = Has(r.log, "LOADING POST PROGRAM") || Has(r.log, "NO INVOICES ON FILE DUE FOR BILLING") ||
                      Has(r.log, "INVOICES IN USE BY ANOTHER USER");
    EXPECT_TRUE(told) << r.screen;
  }
  EXPECT_GE(posted_runs, 1);
  // What the runs at once left unprinted, one user prints and posts now.
  if (Headers().size() > 1) {
    Menu("TOLVIN", PrintAndPost("REST"), {Session("USER1", "TOLVIN")});
  }

  headers = Headers();
  EXPECT_EQ(headers.size(), 1u) << "every invoice posted";
  std::set<std::string> numbers;
  int bills = 0;
  double receivable = 0;
  for (const std::string& t : demo.Records("AROPEN")) {
    const auto tr = records::ReceivablesTransactionRecord::Unpack(t);
    EXPECT_TRUE(numbers.insert(tr.number).second) << "invoice number " << tr.number << " posted twice";
    bills += tr.amount > 0;
    receivable += tr.amount;
  }
  EXPECT_EQ(bills, kUsers) << "each invoice posted exactly once";
  EXPECT_NEAR(receivable, billed + retained, 0.005);
  double distributed = 0;
  for (const std::string& d : demo.Records("ARDIST")) distributed += records::DistributionRecord::Unpack(d).amount;
  EXPECT_NEAR(distributed, 0, 0.005);
  // The job's income: its billing and retention transactions.
  double job_billed = 0;
  for (const std::string& t : demo.Records("JCCURTRN")) {
    const auto tr = records::CostTransactionRecord::Unpack(t);
    if (tr.job_number.substr(0, 10) == "HILL01ELEC") job_billed += tr.amount;
  }
  EXPECT_NEAR(job_billed, billed + retained, 0.005);
  // The customer's balance.
  double balance = 0;
  for (const std::string& b : demo.Records("ARBAL")) {
    const auto bal = records::BalanceRecord::Unpack(b);
    if (bal.customer_number == "00125") balance += bal.amounts[5];  // the total of every amount
  }
  EXPECT_NEAR(balance, billed + retained, 0.005);
}

// Three users of one installation, round after round: each enters an
// invoice (with retainage, so posting numbers a retention invoice from
// "R9"), then all print and post at once. Their print runs take turns, so
// one user prints while another posts; no invoice number is given twice,
// and every number a list holds is its header's while the header is there.
class PrintingWhilePosting : public Road {
 protected:
  static constexpr int kUsers = 3;
  static constexpr int kRounds = 100;
  void SetUp() override { ASSERT_TRUE(road::RetryLongEnough(demo.inst())); }

  // The invoice number of each header still there, by its 4 position bytes.
  std::map<std::string, std::string> NumbersByPosition() const {
    std::map<std::string, std::string> numbers;
    for (const std::string& line : Lines(demo.Recutil("dump " + demo.Data("MIVOHDR") + " --positions"))) {
      const size_t blank = line.find(' ');
      std::string record, error;
      if (blank == std::string::npos || !recman::TextToRecord(line.substr(blank + 1), &record, &error)) continue;
      const uint32_t position = static_cast<uint32_t>(std::stoul(line.substr(0, blank)));
      std::string where(4, '\0');
      for (int i = 0; i < 4; ++i) where[static_cast<size_t>(i)] = static_cast<char>(position >> (8 * i));
      numbers[where] = records::UnpackInvoiceHeader(record).invoice_number;
    }
    return numbers;
  }
  // The entries of user `user`'s printed-invoice list.
  std::vector<records::PrintedListEntry> ListOf(const std::string& user) const {
    const std::string file = e2e::ReadFile(demo.inst().Path("users/" + user + "/SUITE/UTIL/MIVOIVPP.TMP"));
    std::vector<records::PrintedListEntry> entries;
    if (file.size() < 10) return entries;
    const records::PrintedListHead head = records::Unpack(records::PrintedListHeadLayout(), file.substr(0, 10));
    for (long n = 1; n <= head.count && (n + 1) * 10 <= static_cast<long>(file.size()); ++n)
      entries.push_back(records::Unpack(records::PrintedListEntryLayout(), file.substr(static_cast<size_t>(n) * 10, 10)));
    return entries;
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
      lines.push_back(text.substr(from, end - from));
    return lines;
  }
};

TEST_F(PrintingWhilePosting, NoNumberIsGivenTwiceAndEveryListedNumberIsItsHeaders) {
  for (int round = 1; round <= kRounds && !HasFailure(); ++round) {
    road::AllAtOnce(demo.inst(), kUsers, std::string("1") + kHillcrest + "<Esc><Esc>");
    road::AllAtOnce(demo.inst(), kUsers, road::PrintInTurnAndPost("OUT"));
    const std::map<std::string, std::string> numbers = NumbersByPosition();
    std::set<std::string> listed;
    for (int u = 1; u <= kUsers; ++u) {
      for (const records::PrintedListEntry& e : ListOf("USER" + std::to_string(u)))
        EXPECT_TRUE(listed.insert(e.invoice_number).second)
            << "round " << round << ": " << e.invoice_number << " listed twice";
    }
    // A header still there carries the number a list gave it.
    for (const auto& [position, number] : numbers) {
      if (rt::IsBlank(number)) continue;
      bool in_a_list = false;
      for (int u = 1; u <= kUsers; ++u)
        for (const records::PrintedListEntry& e : ListOf("USER" + std::to_string(u)))
          in_a_list = in_a_list || (e.position == position && e.invoice_number == number);
      EXPECT_TRUE(in_a_list) << "round " << round << ": header numbered " << number << " is in no list";
    }
    // What the runs at once left unprinted or unposted, one user posts now.
    if (Headers().size() > 1) Menu("TOLVIN", PrintAndPost("REST"), {Session("USER1", "TOLVIN")});
    ASSERT_EQ(Headers().size(), 1u) << "round " << round << ": every invoice posted";
    std::set<std::string> posted;
    for (const std::string& t : demo.Records("AROPEN")) {
      const std::string number = records::ReceivablesTransactionRecord::Unpack(t).number;
      EXPECT_TRUE(posted.insert(number).second) << "round " << round << ": invoice number " << number << " posted twice";
    }
  }
}

}  // namespace
