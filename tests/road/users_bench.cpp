// Eight users of one installation entering, printing and posting invoices
// at once, against one user doing the same work alone in the same run:
// each user's menu enters its invoices, then all print to disk and post at
// once, in turn (one run numbers invoices at a time, the others wait for
// it); what a run left behind (it ends its walk on a header another user
// holds), when anything is, one user prints and posts after them (the
// look at what is left is not timed). Each side starts from a
// fresh copy of the demo installation; the figure is invoices a minute,
// from the first key to the last invoice posted, with the time of each
// side's entering and of its printing and posting, and the invoice numbers
// its print runs gave. Two sizes: two invoices each, where the programs'
// starts weigh most, and twenty-five each. After each round the store's
// floor on this disk at that time: durable commits a second of plain
// SQLite with the store's journal settings, one row a commit, in the
// installation's folder, on a fresh WAL and on one already written. Where
// SUITE_TEST_SERVER names a test server, the same two again (two invoices
// each) with the demo installation's store on that server.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "recman/test_support.h"
#include "records/invoice_record.h"
#include "records/receivables_records.h"
#include "tests/mivo/demo_installation.h"
#include "tests/road/road_support.h"

namespace {

constexpr int kUsers = 8;

// The runs show their screens to no one: the screen images that the tests
// read would cost each key a write of three files.
const std::vector<std::string> kNoScreenFiles = {"SUITE_SCREEN="};

// The menu's keys that enter `count` invoices and leave.
std::string Enter(int count) {
  std::string keys = "1";
  for (int i = 0; i < count; ++i) keys += road::kHillcrest;
  return keys + "<Esc><Esc>";
}

// The environment of USER1's run alone.
std::vector<std::string> Alone(const e2e::Installation& inst) {
  std::vector<std::string> env = kNoScreenFiles;
  env.push_back(road::Session(inst, "USER1", "TOLVIN"));
  return env;
}

// The bills posted to receivables.
int Bills(const e2e::DemoInstallation& demo) {
  int bills = 0;
  for (const std::string& t : demo.Records("AROPEN"))
    bills += records::ReceivablesTransactionRecord::Unpack(t).amount > 0;
  return bills;
}

// The seconds work() takes.
template <class Work>
double SecondsOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Durable commits a second of plain SQLite in `folder`: on a fresh WAL,
// where each commit makes the file longer, and on the same WAL once a
// checkpoint has let the next writer start it again from its beginning,
// where each commit writes over frames already on the disk (the store's
// WAL is mostly in that state after its first checkpoint).
struct CommitRates {
  double fresh_wal = 0;
  double written_wal = 0;
};

CommitRates DurableCommitsASecond(const std::string& folder) {
  constexpr int kCommits = 200;
  const std::string path = folder + "/commit-floor.db";
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE t(x BLOB)", nullptr, nullptr,
               nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(zeroblob(100))", -1, &insert, nullptr);
  auto rate = [&] {
    return kCommits / SecondsOf([&] {
             for (int i = 0; i < kCommits; ++i) {
               sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
               sqlite3_step(insert);
               sqlite3_reset(insert);
               sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
             }
           });
  };
  CommitRates rates;
  rates.fresh_wal = rate();
  sqlite3_exec(db, "PRAGMA wal_checkpoint(RESTART)", nullptr, nullptr, nullptr);
  rates.written_wal = rate();
  sqlite3_finalize(insert);
  sqlite3_close(db);
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  return rates;
}

// The next invoice number of ARONE "R9".
float NextInvoiceNumber(const e2e::DemoInstallation& demo) {
  for (const std::string& r : demo.Records("ARONE"))
    if (r.compare(0, 2, "R9") == 0) return records::ReadInvoiceCounter(r, 0).next;
  return 1;
}

// The invoice numbers the print runs gave since the counter stood at
// `from`: every number given, less the retention invoices posting numbered.
int NumbersPrinted(const e2e::DemoInstallation& demo, float from) {
  const int retentions = static_cast<int>(demo.Records("AROPEN").size()) - Bills(demo);
  return static_cast<int>(NextInvoiceNumber(demo) - from) - retentions;
}

// True while invoices other than the demo's held one are unposted.
bool InvoicesLeft(const e2e::DemoInstallation& demo) { return demo.Headers().size() > 1; }

// The two parts of the work on one side: entering `each` invoices a user,
// then printing and posting them (the seconds that took).
struct Work {
  void (*enter)(const e2e::Installation& inst, int each);
  double (*print_and_post)(const e2e::DemoInstallation& demo);
};

// Runs `work` once on a fresh demo installation on `backend`, with
// state.range(0) invoices for each of the eight users (the one user enters
// them all); invoices a minute, the time of each part and the invoices
// numbers printed as counters.
void Measure(benchmark::State& state, recman::testing::Backend backend, Work work) {
  const int each = static_cast<int>(state.range(0));
  const int invoices = kUsers * each;
  e2e::DemoInstallation demo("", backend);
  if (!road::RetryLongEnough(demo.inst())) {
    state.SkipWithError("the installation's settings hold no retry limit");
    return;
  }
  const float from = NextInvoiceNumber(demo);
  double entering = 0, printing = 0;
  for (auto _ : state) {
    entering = SecondsOf([&] { work.enter(demo.inst(), each); });
    printing = work.print_and_post(demo);
  }
  if (InvoicesLeft(demo) || Bills(demo) != invoices) {
    state.SkipWithError("not every invoice entered was posted once");
    return;
  }
  state.counters["invoices"] = invoices;
  state.counters["invoices_a_minute"] = invoices * 60 / (entering + printing);
  state.counters["entering_ms"] = entering * 1000;
  state.counters["printing_posting_ms"] = printing * 1000;
  state.counters["invoices_printed"] = NumbersPrinted(demo, from);
  const CommitRates rates = DurableCommitsASecond(demo.inst().home());
  state.counters["commits_a_second"] = rates.fresh_wal;
  state.counters["written_wal_commits_a_second"] = rates.written_wal;
}

const Work kEightUsers = {
    [](const e2e::Installation& inst, int each) { road::AllAtOnce(inst, kUsers, Enter(each), kNoScreenFiles); },
    [](const e2e::DemoInstallation& demo) {
      double seconds = SecondsOf(
          [&] { road::AllAtOnce(demo.inst(), kUsers, road::PrintInTurnAndPost("OUT"), kNoScreenFiles); });
      if (InvoicesLeft(demo))
        seconds += SecondsOf([&] { demo.inst().Run("TOLVIN", road::PrintAndPost("REST"), {}, Alone(demo.inst())); });
      return seconds;
    }};

const Work kOneUser = {
    [](const e2e::Installation& inst, int each) { inst.Run("TOLVIN", Enter(kUsers * each), {}, Alone(inst)); },
    [](const e2e::DemoInstallation& demo) {
      return SecondsOf([&] { demo.inst().Run("TOLVIN", road::PrintAndPost("OUT"), {}, Alone(demo.inst())); });
    }};

void Register(const char* name, const Work& work, recman::testing::Backend backend, std::vector<int64_t> each) {
  benchmark::RegisterBenchmark(name, [&work, backend](benchmark::State& state) { Measure(state, backend, work); })
      ->ArgsProduct({each})
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  using recman::testing::Backend;
  Register("BM_EightUsersAtOnce", kEightUsers, Backend::kSqlite, {2, 25});
  Register("BM_OneUserAlone", kOneUser, Backend::kSqlite, {2, 25});
  if (recman::testing::ServerMissing().empty()) {
    Register("BM_EightUsersOnTheServer", kEightUsers, Backend::kServer, {2});
    Register("BM_OneUserOnTheServer", kOneUser, Backend::kServer, {2});
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
