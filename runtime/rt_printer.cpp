// The printer ports: where each port prints (a file of the spool folder, a
// device file, the system spooler), the redirection of a port to a network
// printer's queue, and the output channels the print runs write through.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runtime/dos_path.h"
#include "runtime/random_file.h"
#include "runtime/rt.h"
#include "runtime/runtime_state.h"
#include "runtime/settings.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSpoolerTarget = "spooler";

struct Channel {
  int fd = -1;
  std::string spool_file;  // set when the output goes to the spooler
  std::string queue;       // the spooler's queue; "" its default destination
};

std::map<int, Channel>& Channels() {
  static std::map<int, Channel> channels;
  return channels;
}

// Port -> the network queue it is redirected to.
std::map<std::string, std::string>& Redirections() {
  static std::map<std::string, std::string> redirections;
  return redirections;
}

// "lpt1:" and "LPT1" name one port.
std::string PortName(const std::string& device) {
  std::string name = rt::CutAtZero(device);
  if (name.ends_with(":")) name.pop_back();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name;
}

// The spooler's executable, or "" when it is not installed.
std::string SpoolerPath(const std::string& command) {
  if (command.empty()) return "";
  auto runnable = [](const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (command.find('/') != std::string::npos) return runnable(command) ? command : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/' && runnable(dir + "/" + command)) return dir + "/" + command;
    start = end + 1;
  }
  return "";
}

// A new file of the spool folder for one print job of `port`.
int OpenSpoolFile(const rt::Settings& s, const std::string& port, std::string& path) {
  std::error_code ec;
  fs::create_directories(s.printer_dir, ec);
  std::string name = s.printer_dir + "/" + port + "-XXXXXX.PRN";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = ::mkstemps(buffer.data(), 4);
  if (fd >= 0) path = buffer.data();
  return fd;
}

int OpenTarget(const rt::Settings& s, const std::string& port, const std::string& target, Channel& c) {
  if (target.starts_with("/dev/")) {
    // Opened without waiting (a FIFO put there would hold the run), and
    // kept only when it is a character device.
    c.fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (c.fd < 0) return rt::kErrDeviceUnavailable;
    struct stat st;
    const int flags = ::fcntl(c.fd, F_GETFL);
    if (::fstat(c.fd, &st) != 0 || !S_ISCHR(st.st_mode) || flags < 0 ||
        ::fcntl(c.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      ::close(c.fd);
      c.fd = -1;
      return rt::kErrDeviceUnavailable;
    }
    return rt::kErrNone;
  }
  if (target == kSpoolerTarget || target.starts_with("spooler:")) {
    c.queue = target == kSpoolerTarget ? "" : target.substr(kSpoolerTarget.size() + 1);
    c.fd = OpenSpoolFile(s, port, c.spool_file);
    return c.fd < 0 ? rt::ErrorNumberFromErrno(errno) : rt::kErrNone;
  }
  std::error_code ec;
  fs::create_directories(s.printer_dir, ec);
  c.fd = rt::OpenHostFile(s.printer_dir + "/" + target, O_WRONLY | O_CREAT | O_TRUNC, false);
  return c.fd < 0 ? rt::ErrorNumberFromErrno(errno) : rt::kErrNone;
}

// Hands a spooled job to the spooler; without one it stays in the spool
// folder.
int Spool(const rt::Settings& s, const Channel& c) {
  const std::string spooler = SpoolerPath(s.spooler);
  if (spooler.empty()) return rt::kErrNone;
  std::vector<std::string> args = {fs::path(spooler).filename().string()};
  if (!c.queue.empty()) args.insert(args.end(), {"-d", c.queue});
  args.insert(args.end(), {"--", c.spool_file});
  std::string message;
  if (rt::SpawnAndWait(spooler, args, message, /*quiet=*/true) != 0) return rt::kErrDeviceFault;
  ::unlink(c.spool_file.c_str());
  return rt::kErrNone;
}

}  // namespace

void RtRedirectPrinter(const std::string& device, const std::string& network_path, int16_t& status) {
  status = 1;
  const std::string port = PortName(device);
  const std::string path = rt::CutAtZero(network_path);
  if (!rt::IsQueueName(port) || !path.starts_with("\\\\")) return;
  const size_t split = path.find('\\', 2);
  if (split == std::string::npos) return;
  const std::string server = path.substr(2, split - 2);
  const std::string queue = path.substr(split + 1);
  if (!rt::IsQueueName(server) || !rt::IsQueueName(queue)) return;
  if (!rt::CurrentSettings().network_queues) return;
  Redirections()[port] = queue;
  status = 0;
}

void RtExt64(const std::string& device) {
  const std::string port = PortName(device);
  if (port.empty()) {
    Redirections().clear();
  } else {
    Redirections().erase(port);
  }
}

int RtOpenPrinter(int channel, const std::string& port_text) {
  if (channel < 1 || channel > 255) return rt::kErrBadFileNumber;
  if (Channels().contains(channel)) return rt::kErrFileAlreadyOpen;
  const rt::Settings& s = rt::CurrentSettings();
  const std::string port = PortName(port_text);
  std::string target;
  if (auto r = Redirections().find(port); r != Redirections().end()) {
    target = "spooler:" + r->second;
  } else if (auto p = s.printer_ports.find(port); p != s.printer_ports.end() && rt::IsQueueName(port)) {
    target = p->second;
  } else {
    return rt::kErrDeviceUnavailable;
  }
  Channel c;
  const int error = OpenTarget(s, port, target, c);
  if (error == rt::kErrNone) Channels()[channel] = c;
  return error;
}

int RtPrinterWrite(int channel, const std::string& bytes) {
  auto it = Channels().find(channel);
  if (it == Channels().end()) return rt::kErrBadFileNumber;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(it->second.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return rt::kErrDeviceIo;
    done += static_cast<size_t>(n);
  }
  return rt::kErrNone;
}

int RtClosePrinter(int channel) {
  auto it = Channels().find(channel);
  if (it == Channels().end()) return rt::kErrBadFileNumber;
  const Channel c = it->second;
  Channels().erase(it);
  if (::close(c.fd) != 0) return rt::kErrDeviceIo;
  return c.spool_file.empty() ? rt::kErrNone : Spool(rt::CurrentSettings(), c);
}
