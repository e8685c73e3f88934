// Times one hand-over (save the session image, exec the next program,
// restore the image) over a chain of many, with a hand-over area as full
// as MIVO leaves it. Reports; asserts nothing.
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
                                     << "\"\nHOLOOP = \"HOLOOP\"\n";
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
  auto t0 = std::chrono::steady_clock::now();
  int status = rt::RunChain("HOLOOP", message);
  auto t1 = std::chrono::steady_clock::now();
  double ms = std::chrono::duration<double, std::milli>(t1 - t0).count() / kHandOvers;
  std::printf("hand-over (save, exec, restore): %.3f ms each over %d (aim: under 5 ms)%s%s\n", ms,
              kHandOvers, status == 0 ? "" : "  chain failed: ", message.c_str());
  std::error_code ec;
  fs::remove_all(home, ec);
  return 0;
}
