// Times one hand-over (save the session image, exec the next program,
// restore the image) over a chain of many, with a hand-over area as full
// as MIVO leaves it, and beside it the floor: HOFLOOR, a static program
// that only reads, writes and execs over the same image. The two chains
// take turns, several rounds of each (ROUNDS, 7 unless told), so that
// neither has the quieter moments; the medians are reported with the
// fastest and slowest round. Beside them the same chain with the files
// MIVO keeps open at a hand-over, so that every program of the chain opens
// the store and those files again: on a copy of the demo installation, and
// where SUITE_TEST_SERVER names a test server, on a copy whose store is on
// that server, against the first in the same run. Each such chain runs
// from a driver of its own (this program started again with --store-chain
// in that installation). Reports; asserts nothing.
// `handover_bench --chain HOLOOP` (or HOFLOOR) runs that one chain once and
// nothing else, for a profiler (perf stat, strace -f) to watch alone.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frame/jobcost_area.h"
#include "recman/status_codes.h"
#include "recman/test_support.h"
#include "runtime/rt.h"
#include "runtime/settings.h"
#include "tests/mivo/demo_installation.h"

namespace fs = std::filesystem;

namespace {

// A hand-over area as full as MIVO leaves it.
void FillArea(frame::JobCostArea& area) {
  for (auto& s : area.mivo.FieldLabel) s = std::string(20, 'L');
  for (auto& s : area.mivo.EntryRecord) s = std::string(317, ' ');
  for (auto& s : area.common.StatusText) s = std::string(40, 'S');
}

int HandOvers() { return std::getenv("HANDOVERS") ? std::atoi(std::getenv("HANDOVERS")) : 200; }

// The driver of one chain with the store open, in the installation
// SUITE_HOME names: opens MIVO's files, runs the chain and prints the
// milliseconds a hand-over took.
int StoreChain() {
  frame::JobCostArea area;
  rt::Start("HOBENCH", &area, rt::StartKind::kMenu);
  FillArea(area);
  int number = 0;
  for (const char* name : {"ARCUST", "ARCLASS", "ARTERR", "ARSLSMN", "ARCOMMNT"}) {
    std::string key = std::string("C:\\SUITE\\DATA\\") + name + std::string(1, '\0');
    std::string data(512, ' ');
    int16_t status = 0, state = 0;
    RtRecordCall(recman::op::kOpen, status, key, 0, data, static_cast<int16_t>(++number), state);
    if (status != 0) {
      std::printf("cannot open %s: status %d\n", name, status);
      return 1;
    }
  }
  const int kHandOvers = HandOvers();
  RtSharedPutInt(900, kHandOvers);
  std::string message;
  const auto t0 = std::chrono::steady_clock::now();
  const int status = rt::RunChain("HOLOOP", message);
  const auto t1 = std::chrono::steady_clock::now();
  if (status != 0) {
    std::printf("chain failed: %s\n", message.c_str());
    return 1;
  }
  std::printf("%.6f\n", std::chrono::duration<double, std::milli>(t1 - t0).count() / kHandOvers);
  return 0;
}

// A copy of the demo installation whose programs include HOLOOP.
struct StoreInstallation {
  explicit StoreInstallation(recman::testing::Backend backend) : demo("", backend) {
    demo.inst().ChangeSetting("[programs]\n", "[programs]\nHOLOOP = \"" + rt::ExecutableDir() + "/HOLOOP\"\n");
  }
  e2e::DemoInstallation demo;
};

// One chain with the store open in `home`: the milliseconds a hand-over,
// or below zero (and why in `failed`) when it failed.
double RunStoreChain(const std::string& home, std::string& failed) {
  const std::string line = "env -u SUITE_SESSION -u SUITE_SCREEN SUITE_HOME='" + home + "' SUITE_KEYS='" +
                           home + "/bench.keys' TMPDIR='" + home + "/tmp' '" + rt::ExecutableDir() +
                           "/handover_bench' --store-chain";
  std::ofstream(home + "/bench.keys") << "";
  std::string out;
  if (FILE* p = ::popen(line.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int status = ::pclose(p);
    if (status == 0 && !out.empty()) return std::atof(out.c_str());
  }
  if (failed.empty()) failed = "chain with the store open in " + home + " failed: " + out;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--store-chain") return StoreChain();
  const std::string only = argc > 2 && std::string(argv[1]) == "--chain" ? argv[2] : "";
  fs::path home = fs::temp_directory_path() / ("handover-bench-" + std::to_string(getpid()));
  fs::create_directories(home / "c");
  fs::create_directories(home / "store");
  std::string bin = rt::ExecutableDir();
  std::ofstream(home / "suite.toml") << "[drives]\nC = \"c\"\n[programs]\nbin = \"" << bin
                                     << "\"\nHOLOOP = \"HOLOOP\"\nHOFLOOR = \"HOFLOOR\"\n";
  std::ofstream(home / "keys") << "";
  ::setenv("SUITE_HOME", home.c_str(), 1);
  ::setenv("SUITE_KEYS", (home / "keys").c_str(), 1);
  ::unsetenv("SUITE_SCREEN");
  ::setenv("TMPDIR", home.c_str(), 1);

  // Made before this driver starts: the installations' setup runs programs
  // of its own.
  std::unique_ptr<StoreInstallation> on_sqlite, on_server;
  if (only.empty()) on_sqlite = std::make_unique<StoreInstallation>(recman::testing::Backend::kSqlite);
  if (only.empty() && recman::testing::ServerMissing().empty())
    on_server = std::make_unique<StoreInstallation>(recman::testing::Backend::kServer);

  frame::JobCostArea area;
  rt::Start("HOBENCH", &area, rt::StartKind::kMenu);
  FillArea(area);

  const int kHandOvers = HandOvers();
  RtSharedPutInt(900, kHandOvers);
  std::string message;
  auto per_hand_over = [&](const char* program, int& status) {
    message.clear();
    auto t0 = std::chrono::steady_clock::now();
    status = rt::RunChain(program, message);
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count() / kHandOvers;
  };
  // The floor works on the image the chain before it left, so its size is
  // the same.
  ::setenv("HOFLOOR_COUNT", std::to_string(kHandOvers).c_str(), 1);
  if (!only.empty()) {
    int status = 0;
    const double ms = per_hand_over(only.c_str(), status);
    std::printf("%s: %.3f ms each over %d\n", only.c_str(), ms, kHandOvers);
    if (status != 0) std::printf("%s chain failed: %s\n", only.c_str(), message.c_str());
    std::error_code ec;
    fs::remove_all(home, ec);
    return status == 0 ? 0 : 1;
  }
  const int kRounds = std::getenv("ROUNDS") ? std::max(1, std::atoi(std::getenv("ROUNDS"))) : 7;
  std::vector<double> chain, floor, sqlite_chain, server_chain;
  std::string failed;
  for (int round = 0; round < kRounds; ++round) {
    for (const char* program : {"HOLOOP", "HOFLOOR"}) {
      RtSharedPutInt(900, kHandOvers);
      int status = 0;
      const double ms = per_hand_over(program, status);
      if (status != 0 && failed.empty()) failed = std::string(program) + " chain failed: " + message;
      (std::string(program) == "HOLOOP" ? chain : floor).push_back(ms);
    }
    sqlite_chain.push_back(RunStoreChain(on_sqlite->demo.inst().home(), failed));
    if (on_server) server_chain.push_back(RunStoreChain(on_server->demo.inst().home(), failed));
  }
  // median, fastest and slowest round
  auto spread = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    char text[96];
    std::snprintf(text, sizeof text, "%.3f ms each (%.3f-%.3f)", median, v.front(), v.back());
    return std::make_pair(median, std::string(text));
  };
  const auto [ms, ms_text] = spread(chain);
  const auto [floor_ms, floor_text] = spread(floor);
  std::printf("hand-over (save, exec, restore): %s over %d, median of %d rounds (aim: under 5 ms)\n",
              ms_text.c_str(), kHandOvers, kRounds);
  std::printf("floor (static program, same image read, write, exec): %s; "
              "hand-over / floor = %.2f (aim: under 1.5)\n",
              floor_text.c_str(), ms / floor_ms);
  const auto [sqlite_ms, sqlite_text] = spread(sqlite_chain);
  std::printf("with the store open (MIVO's five files), SQLite store: %s\n", sqlite_text.c_str());
  if (on_server) {
    const auto [server_ms, server_text] = spread(server_chain);
    std::printf("with the store open (MIVO's five files), server store: %s; "
                "server / SQLite = %.2f (aim: under 2)\n",
                server_text.c_str(), server_ms / sqlite_ms);
  }
  if (!failed.empty()) std::printf("%s\n", failed.c_str());
  std::error_code ec;
  fs::remove_all(home, ec);
  return failed.empty() ? 0 : 1;
}
