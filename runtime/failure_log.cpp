#include "runtime/failure_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>

#include "runtime/runtime_state.h"

namespace rt {

bool AppendLogLine(const std::string& path, const std::string& line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return false;
  const std::string text = line + "\n";
  bool ok = ::flock(fd, LOCK_EX) == 0;
  ok = ok && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);  // lets the lock go
  return ok;
}

std::string FailureLine(const std::string& user, const std::string& program, const std::string& what,
                        int system_error) {
  char when[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
  std::string line = std::string(when) + " " + user + " " + program + ": " + what;
  if (system_error != 0) line += std::string(": ") + std::strerror(system_error);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

std::string StoreFaultText() {
  RuntimeState& st = RuntimeState::Get();
  st.LoadInstallation();
  std::string fault = st.record_manager().StoreFault();
  const std::string home = st.settings().home + "/";
  for (std::size_t at; (at = fault.find(home)) != std::string::npos;) fault.erase(at, home.size());
  return fault;
}

void LogFailure(const std::string& what, int system_error) {
  RuntimeState& st = RuntimeState::Get();
  const std::string home = InstallationHome();
  std::error_code ec;
  if (home.empty() || !std::filesystem::exists(home + "/suite.toml", ec)) return;
  std::filesystem::create_directories(home + "/log", ec);
  AppendLogLine(home + "/log/suite.log",
                FailureLine(st.user_name(), st.program_name.empty() ? "?" : st.program_name, what, system_error));
}

}  // namespace rt
