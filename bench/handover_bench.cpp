// Times one hand-over (save the session image, exec the next program,
// restore the image) over a chain of many, with a hand-over area as full
// as MIVO leaves it, and beside it the floor: HOFLOOR, a static program
// that only reads, writes and execs over the same image. Reports; asserts
// nothing.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
  int status = 0;
  double ms = per_hand_over("HOLOOP", status);
  std::printf("hand-over (save, exec, restore): %.3f ms each over %d (aim: under 5 ms)%s%s\n", ms,
              kHandOvers, status == 0 ? "" : "  chain failed: ", message.c_str());
  // The floor works on the image the chain above left, so its size is the
  // same.
  ::setenv("HOFLOOR_COUNT", std::to_string(kHandOvers).c_str(), 1);
  double floor_ms = per_hand_over("HOFLOOR", status);
  std::printf("floor (static program, same image read, write, exec): %.3f ms each; "
              "hand-over / floor = %.2f (aim: under 1.5)%s%s\n",
              floor_ms, ms / floor_ms, status == 0 ? "" : "  chain failed: ", message.c_str());
  std::error_code ec;
  fs::remove_all(home, ec);
  return 0;
}
