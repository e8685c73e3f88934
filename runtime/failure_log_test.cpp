#include "runtime/failure_log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

// Several writers at once: every line arrives whole, none lost.
TEST(FailureLog, LinesOfWritersAtOnceStayWhole) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("suite-log-" + std::to_string(::getpid()))).string();
  constexpr int kWriters = 6, kLines = 300;
  const std::string tail(200, 'x');
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < kLines; ++i)
        if (!rt::AppendLogLine(path, "writer " + std::to_string(w) + " line " + std::to_string(i) + " " + tail))
          ::_exit(1);
      ::_exit(0);
    }
    writers.push_back(pid);
  }
  for (pid_t pid : writers) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::ifstream in(path);
  std::set<std::string> lines;
  const std::regex whole("writer [0-9]+ line [0-9]+ x{200}");
  for (std::string line; std::getline(in, line);) {
    EXPECT_TRUE(std::regex_match(line, whole)) << line;
    lines.insert(line);
  }
  EXPECT_EQ(lines.size(), static_cast<size_t>(kWriters * kLines));
  std::filesystem::remove(path);
}

TEST(FailureLog, ALineSaysWhenWhoWhatAndTheSystemsError) {
  const std::string line = rt::FailureLine("alice", "TOLVIN", "Cannot make the folder\nusers/alice", ENOENT);
  EXPECT_TRUE(std::regex_match(
      line, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} alice TOLVIN: Cannot make the folder "
                       "users/alice: No such file or directory")))
      << line;
}

}  // namespace
