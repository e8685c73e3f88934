// Eight users of one installation entering, printing and posting invoices
// at once, against one user doing the same work alone in the same run:
// each user's menu enters its invoices, then all print to disk and post at
// once, in turn (one run numbers invoices at a time, the others wait for
// it); what a run left behind (it ends its walk on a header another user
// holds) one user prints and posts after them. Each side starts from a
// fresh copy of the demo installation; the figure is invoices a minute,
// from the first key to the last invoice posted. After each round the
// store's floor on this disk at that time: durable commits a second of plain
// SQLite with the store's journal settings, one row a commit, in the
// installation's folder. Where SUITE_TEST_SERVER names a test server, the
// same two again with the demo installation's store on that server.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "recman/test_support.h"
#include "records/receivables_records.h"
#include "tests/mivo/demo_installation.h"
#include "tests/road/road_support.h"

namespace {

constexpr int kUsers = 8;
constexpr int kEach = 2;  // invoices each of the eight users enters
constexpr int kInvoices = kUsers * kEach;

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

double DurableCommitsASecond(const std::string& folder) {
  constexpr int kCommits = 200;
  const std::string path = folder + "/commit-floor.db";
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE t(x BLOB)", nullptr, nullptr,
               nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(zeroblob(100))", -1, &insert, nullptr);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCommits; ++i) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sqlite3_finalize(insert);
  sqlite3_close(db);
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  return kCommits / seconds;
}

// Runs `work` (entering, printing and posting kInvoices invoices) once on a
// fresh demo installation on `backend`; invoices a minute as a counter.
template <class Work>
void Measure(benchmark::State& state, recman::testing::Backend backend, Work work) {
  e2e::DemoInstallation demo("", backend);
  if (!road::RetryLongEnough(demo.inst())) {
    state.SkipWithError("the installation's settings hold no retry limit");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work(demo.inst());
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Only the demo's held invoice stays unposted.
  if (demo.Headers().size() != 1 || Bills(demo) != kInvoices) {
    state.SkipWithError("not every invoice entered was posted once");
    return;
  }
  state.counters["invoices"] = kInvoices;
  state.counters["invoices_a_minute"] = kInvoices * 60 / seconds;
  state.counters["commits_a_second"] = DurableCommitsASecond(demo.inst().home());
}

void EightUsersAtOnce(benchmark::State& state, recman::testing::Backend backend) {
  Measure(state, backend, [](const e2e::Installation& inst) {
    road::AllAtOnce(inst, kUsers, Enter(kEach), kNoScreenFiles);
    road::AllAtOnce(inst, kUsers, road::PrintInTurnAndPost("OUT"), kNoScreenFiles);
    inst.Run("TOLVIN", road::PrintAndPost("REST"), {}, Alone(inst));
  });
}

void OneUserAlone(benchmark::State& state, recman::testing::Backend backend) {
  Measure(state, backend, [](const e2e::Installation& inst) {
    inst.Run("TOLVIN", Enter(kInvoices), {}, Alone(inst));
    inst.Run("TOLVIN", road::PrintAndPost("OUT"), {}, Alone(inst));
  });
}

void Register(const char* name, void (*work)(benchmark::State&, recman::testing::Backend),
              recman::testing::Backend backend) {
  benchmark::RegisterBenchmark(name, work, backend)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  using recman::testing::Backend;
  Register("BM_EightUsersAtOnce", EightUsersAtOnce, Backend::kSqlite);
  Register("BM_OneUserAlone", OneUserAlone, Backend::kSqlite);
  if (recman::testing::ServerMissing().empty()) {
    Register("BM_EightUsersOnTheServer", EightUsersAtOnce, Backend::kServer);
    Register("BM_OneUserOnTheServer", OneUserAlone, Backend::kServer);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
