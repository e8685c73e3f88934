// HOFLOOR: the least a hand-over can cost. A static C++ program with none
// of the run-time's libraries does what the run-time does with the session
// image at a hand-over: reads it whole, writes it back atomically and execs
// the next program (itself, until the count on its command line runs out;
// the first start takes the count from HOFLOOR_COUNT).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::string tmp = path + ".new";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  return ok && ::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* session = std::getenv("SUITE_SESSION");
  const char* count = argc > 1 ? argv[1] : std::getenv("HOFLOOR_COUNT");
  if (!session || !count) return 2;
  std::string path = std::string(session) + "/image";
  std::stringstream bytes;
  {
    // Closed before the exec below: a descriptor left open would pass to
    // every program of the chain.
    std::ifstream in(path, std::ios::binary);
    bytes << in.rdbuf();
    if (!in) return 1;
  }
  if (!WriteWhole(path, bytes.str())) return 1;
  long left = std::atol(count);
  if (left <= 1) return 0;
  std::string next = std::to_string(left - 1);
  char* next_argv[] = {argv[0], next.data(), nullptr};
  ::execv("/proc/self/exe", next_argv);
  std::perror("HOFLOOR");
  return 1;
}
