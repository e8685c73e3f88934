// Times one hand-over (save the session image, exec the next program,
// restore the image) over a chain of many, with a hand-over area as full
// as MIVO leaves it, and beside it the floor: HOFLOOR, a static program
// that only reads, writes and execs over the same image. The two chains
// take turns, several rounds of each (ROUNDS, 7 unless told), so that
// neither has the quieter moments; the medians are reported with the
// fastest and slowest round. Reports; asserts nothing.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/jobcost_area.h"
#include "runtime/rt.h"
#include "runtime/settings.h"

namespace fs = std::filesystem;

int main() {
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

  frame::JobCostArea area;
  rt::Start("HOBENCH", &area, rt::StartKind::kMenu);
  for (auto& s : area.mivo.FieldLabel) s = std::string(20, 'L');
  for (auto& s : area.mivo.EntryRecord) s = std::string(317, ' ');
  for (auto& s : area.common.StatusText) s = std::string(40, 'S');

  const int kHandOvers = std::getenv("HANDOVERS") ? std::atoi(std::getenv("HANDOVERS")) : 200;
  RtSharedPutInt(900, kHandOvers);
  std::string message;
  auto per_hand_over = [&](const char* program, int& status) {
    message.clear();
    auto t0 = std::chrono::steady_clock::now();
    status = rt::RunChain(program, message);
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count() / kHandOvers;
  };
  const int kRounds = std::getenv("ROUNDS") ? std::max(1, std::atoi(std::getenv("ROUNDS"))) : 7;
  // The floor works on the image the chain before it left, so its size is
  // the same.
  ::setenv("HOFLOOR_COUNT", std::to_string(kHandOvers).c_str(), 1);
  std::vector<double> chain, floor;
  std::string failed;
  for (int round = 0; round < kRounds; ++round) {
    for (const char* program : {"HOLOOP", "HOFLOOR"}) {
      RtSharedPutInt(900, kHandOvers);
      int status = 0;
      const double ms = per_hand_over(program, status);
      if (status != 0 && failed.empty()) failed = std::string(program) + " chain failed: " + message;
      (std::string(program) == "HOLOOP" ? chain : floor).push_back(ms);
    }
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
  if (!failed.empty()) std::printf("%s\n", failed.c_str());
  std::error_code ec;
  fs::remove_all(home, ec);
  return 0;
}
