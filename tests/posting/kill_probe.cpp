// POSTKILL: the posting program that kills itself (SIGKILL) right after
// its record write number POSTKILL_AFTER (none when unset or 0); it keeps
// the number of writes made so far in the file POSTKILL_COUNT names.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "posting/mivopost.h"

int main() {
  const char* after = std::getenv("POSTKILL_AFTER");
  const char* count_file = std::getenv("POSTKILL_COUNT");
  const long kill_after = after ? std::atol(after) : 0;
  long writes = 0;
  frame::JobCostArea area;
  posting::PostingProgram program(area);
  program.after_write = [&] {
    ++writes;
    if (count_file) std::ofstream(count_file, std::ios::trunc) << writes << "\n";
    if (writes == kill_after) std::raise(SIGKILL);
  };
  program.PostInvoices();
}
