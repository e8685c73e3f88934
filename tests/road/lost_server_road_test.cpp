// The server store's server stopped, as if its machine died, at random
// moments while a user posts invoices, records inventory transactions in
// DURAENT or saves a billing format in MIVOMNT: the program tells the user
// the server is gone, and once the server is back each invoice, recording
// and format is wholly there or wholly gone.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "recman/test_support.h"
#include "records/jobcost_files.h"
#include "records/receivables_records.h"
#include "tests/e2e/harness.h"
#include "tests/inventory/dura_handle.h"
#include "tests/road/road_support.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> Records(const e2e::Installation& inst, const std::string& name) {
  return e2e::DumpedRecords(inst.Recutil("dump " + inst.Path("c/SUITE/DATA/" + name)));
}

// Posting leaves every invoice posted once or not at all: each entered
// invoice is still there or has its bill, what the receivables hold is what
// the job was billed, and the distributions balance.
void ExpectEachInvoiceWholeOrGone(const e2e::Installation& inst, const std::string& round) {
  SCOPED_TRACE(round);
  int waiting = 0;
  for (const std::string& h : Records(inst, "MIVOHDR")) waiting += h.find("00042") == std::string::npos;
  std::set<std::string> numbers;
  int bills = 0;
  double receivable = 0;
  for (const std::string& t : Records(inst, "AROPEN")) {
    const auto tr = records::ReceivablesTransactionRecord::Unpack(t);
    numbers.insert(tr.number);
    bills += tr.amount > 0;
    receivable += tr.amount;
  }
  EXPECT_EQ(waiting + bills, 2) << "an invoice both posted and waiting, or lost";
  double job_billed = 0;
  for (const std::string& t : Records(inst, "JCCURTRN")) {
    const auto tr = records::CostTransactionRecord::Unpack(t);
    if (numbers.count(tr.reference.substr(0, 5))) job_billed += tr.amount;
  }
  EXPECT_NEAR(receivable, job_billed, 0.005);
  double distributed = 0;
  for (const std::string& d : Records(inst, "ARDIST")) distributed += records::DistributionRecord::Unpack(d).amount;
  EXPECT_NEAR(distributed, 0, 0.005);
}

struct Work {
  const char* name;
  const char* menu;
  std::string before;  // typed first, while the server runs
  std::string keys;    // typed while the server is stopped at some moment
  // Files that hold the work wholly or not at all; none: the invoices are
  // checked one by one.
  std::vector<std::string> files;
};

const std::vector<Work>& Works() {
  static const std::vector<Work> works = {
      {"Posting", "TOLVIN", std::string("1") + road::kHillcrest + road::kRiverside + "<Esc><Esc>",
       road::PrintAndPost("OUT"), {}},
      {"Recording", "MERKAS", "",
       "1" + inventory_test::LineKeys("STUD-2X4-08", "00002", "12", "050196", "OAKS03", "FRAM", "M") +
           "<PgDn>" + inventory_test::LineKeys("CU-PIPE-075", "", "7", "050296", "HILL01", "PLMB", "L") +
           "<PgUp><F1><Esc><Esc>",
       {"DURA"}},
      {"Format", "TOLVIN", "",
       "2<Alt-A>ZYLOST FORMAT<Enter>NYY<Alt-2>ROW ONE<Enter>VA<Enter>VB<Enter>"
       "<Alt-3>LINE ONE<Enter>VA+VB*2<Enter>YB1100000040000000<F1><Esc><Esc>",
       {"MIVOBIL1", "MIVOBIL2"}},
  };
  return works;
}

std::string Dumps(const e2e::Installation& inst, const std::vector<std::string>& files) {
  std::string out;
  for (const std::string& f : files) out += f + "\n" + inst.Recutil("dump " + inst.Path("c/SUITE/DATA/" + f));
  return out;
}

class LostServer : public ::testing::TestWithParam<Work> {};

TEST_P(LostServer, StoppedAtRandomMomentsLeavesTheWorkWholeOrGone) {
  RECMAN_SKIP_WITHOUT_SERVER(recman::testing::Backend::kServer);
  const Work& work = GetParam();
  // The work done once undisturbed: how long it takes and what it leaves.
  e2e::Installation reference;
  ASSERT_TRUE(e2e::MakeDemoHome(reference));
  if (!work.before.empty()) {
    ASSERT_EQ(reference.Run(work.menu, work.before).exit_code, 0);
  }
  const std::string before = Dumps(reference, work.files);
  const Clock::time_point start = Clock::now();
  const e2e::RunResult done = reference.Run(work.menu, work.keys);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  ASSERT_EQ(done.exit_code, 0) << done.screen;
  const std::string after = Dumps(reference, work.files);
  if (work.files.empty()) {
    ASSERT_FALSE(Records(reference, "AROPEN").empty()) << "nothing was posted";
  } else {
    ASSERT_NE(before, after) << "the work changed nothing";
  }

  recman::testing::OwnServer server;
  ASSERT_NE(server.connection(), "");
  std::mt19937 random(std::random_device{}());
  int told = 0;
  for (int round = 0; round < 4 || (told == 0 && round < 10); ++round) {
    const std::string trace = "round " + std::to_string(round);
    SCOPED_TRACE(trace);
    e2e::Installation inst;
    ASSERT_TRUE(e2e::MakeDemoHome(inst));
    ASSERT_TRUE(inst.MoveStoreToServer(server.NewDatabase()));
    if (!work.before.empty()) {
      ASSERT_EQ(inst.Run(work.menu, work.before).exit_code, 0);
    }
    e2e::RunResult run;
    std::thread user([&] { run = inst.Run(work.menu, work.keys); });
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % (took * 8 / 10 + 1)));
    server.Crash();
    user.join();
    // The frame's message; the print front end opens its files itself and
    // names the status in its own box.
    told += road::Has(run.log, "Server no longer active") || road::Has(run.log, "error number 91");
    server.Start();
    if (work.files.empty()) {
      ExpectEachInvoiceWholeOrGone(inst, trace);
    } else {
      const std::string now = Dumps(inst, work.files);
      EXPECT_TRUE(now == before || now == after) << now;
    }
  }
  EXPECT_GT(told, 0) << "no stop met the program at work";
}

INSTANTIATE_TEST_SUITE_P(Works, LostServer, ::testing::ValuesIn(Works()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
