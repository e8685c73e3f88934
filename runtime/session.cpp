#include "runtime/session.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "runtime/archive.h"

namespace rt {
namespace {

constexpr char kMagic[8] = {'J', 'B', 'S', 'E', 'S', 'S', '0', '3'};
constexpr size_t kHashSize = 8;

// One step of the image check: a bijection of the state for each word, so
// that a word changed alone always changes the check.
uint64_t Mix(uint64_t state, uint64_t word) {
  state = (state ^ word) * 0x9e3779b97f4a7c15u;
  return state ^ (state >> 29);
}

// The check of the image against damage (a short write, a flipped byte);
// the image lives in the user's private session folder, so it need not
// stand against forgery. Four lanes of 8-byte words, then the length.
std::string Hash(std::string_view body) {
  uint64_t lane[4] = {0x243f6a8885a308d3u, 0x13198a2e03707344u, 0xa4093822299f31d0u, 0x082efa98ec4e6c89u};
  const char* p = body.data();
  const size_t n = body.size();
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    for (int j = 0; j < 4; ++j) {
      uint64_t word;
      std::memcpy(&word, p + i + 8 * j, sizeof word);
      lane[j] = Mix(lane[j], word);
    }
  }
  for (int j = 0; i < n; i += 8, ++j) {
    uint64_t word = 0;
    std::memcpy(&word, p + i, std::min<size_t>(8, n - i));
    lane[j] = Mix(lane[j], word);
  }
  uint64_t h = Mix(0, n);
  for (uint64_t l : lane) h = Mix(h, l);
  return std::string(reinterpret_cast<const char*>(&h), sizeof h);
}

std::string SessionBase() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && *tmp) ? tmp : "/tmp";
  return base + "/jobbill-sessions-" + std::to_string(getuid());
}

// What the signal handler removes, laid out beforehand: a handler may
// call only the system's async-signal-safe services.
struct SignalCleanup {
  char image[PATH_MAX] = {};
  char image_new[PATH_MAX] = {};
  char dir[PATH_MAX] = {};
  struct sigaction before[2] = {};
};
SignalCleanup cleanup;
constexpr int kCleanupSignals[2] = {SIGHUP, SIGTERM};

void CopyPath(char (&to)[PATH_MAX], const std::string& from) {
  const size_t n = std::min(from.size(), sizeof to - 1);
  std::memcpy(to, from.data(), n);
  to[n] = '\0';
}

void RemoveOnSignal(int sig) {
  ::unlink(cleanup.image);
  ::unlink(cleanup.image_new);
  ::rmdir(cleanup.dir);
  for (int i = 0; i < 2; ++i) {
    if (kCleanupSignals[i] != sig) continue;
    const struct sigaction& was = cleanup.before[i];
    ::sigaction(sig, &was, nullptr);
    if (!(was.sa_flags & SA_SIGINFO) && was.sa_handler != SIG_DFL && was.sa_handler != SIG_IGN)
      was.sa_handler(sig);
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

void RemoveSessionDirOnSignals(const std::string& dir) {
  CopyPath(cleanup.image, SessionImagePath(dir));
  CopyPath(cleanup.image_new, SessionImagePath(dir) + ".new");
  CopyPath(cleanup.dir, dir);
  struct sigaction action = {};
  action.sa_handler = RemoveOnSignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 2; ++i) ::sigaction(kCleanupSignals[i], &action, &cleanup.before[i]);
}

template <class V>
void SessionImage::VisitFields(V& v) {
  v(menu_name);
  v(user_name);
  v(jobcost_area);
  v(print_area);
  v(shared_area);
  uint32_t n = static_cast<uint32_t>(local_files.size());
  v(n);
  if (n > 256) n = 0;  // a damaged count; the reader fails on what follows
  local_files.resize(n);
  for (auto& f : local_files) {
    v(f.file_number);
    v(f.dos_path);
    v(f.host_path);
    v(f.record_length);
  }
  v(record_manager);
  v(screen);
  v(help_context);
}

std::string SessionImagePath(const std::string& dir) { return dir + "/image"; }

bool SessionDirIsPrivate(const std::string& dir) {
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

std::optional<std::string> CreateSessionDir(std::string& error) {
  std::string base = SessionBase();
  if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "Cannot make the session folder " + base + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (!SessionDirIsPrivate(base)) {
    error = "The session folder " + base + " is not private to this user";
    return std::nullopt;
  }
  std::string tmpl = base + "/s-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) {
    error = "Cannot make a session folder: " + std::string(std::strerror(errno));
    return std::nullopt;
  }
  return std::string(buf.data());
}

void RemoveSessionDir(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

bool WriteSessionImage(const std::string& dir, const SessionImage& image, std::string& error) {
  // The whole image in one buffer of its full size: magic, length, body,
  // check.
  ArchiveSizer sizer;
  const_cast<SessionImage&>(image).VisitFields(sizer);
  constexpr size_t kHeader = sizeof kMagic + sizeof(uint64_t);
  std::string out;
  out.reserve(kHeader + sizer.size() + kHashSize);
  out.append(kMagic, sizeof kMagic);
  out.append(sizeof(uint64_t), '\0');  // the length, set below
  ArchiveWriter w(std::move(out));
  const_cast<SessionImage&>(image).VisitFields(w);
  out = std::move(w).take();
  const uint64_t len = out.size() - kHeader;
  std::memcpy(out.data() + sizeof kMagic, &len, sizeof len);
  const std::string check = Hash(std::string_view(out).substr(kHeader));
  out += check;

  std::string path = SessionImagePath(dir);
  std::string tmp = path + ".new";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "Cannot write the session image: " + std::string(std::strerror(errno));
    return false;
  }
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::write(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "Cannot write the session image: " + std::string(std::strerror(errno));
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "Cannot write the session image: " + std::string(std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

std::optional<SessionImage> ReadSessionImage(const std::string& dir, std::string& error) {
  // Read in one piece and parsed where it lies: a hand-over reads the
  // image at every start.
  const int fd = ::open(SessionImagePath(dir).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "The session image is missing";
    return std::nullopt;
  }
  struct stat st;
  std::string all;
  bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (whole) {
    all.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (whole && done < all.size()) {
      const ssize_t n = ::read(fd, all.data() + done, all.size() - done);
      if (n < 0 && errno == EINTR) continue;
      whole = n > 0;
      if (whole) done += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  if (!whole) {
    error = "The session image is damaged";
    return std::nullopt;
  }
  if (all.size() < sizeof kMagic + 8 + kHashSize ||
      std::memcmp(all.data(), kMagic, sizeof kMagic) != 0) {
    error = "The session image is damaged or of another version";
    return std::nullopt;
  }
  uint64_t len = 0;
  std::memcpy(&len, all.data() + sizeof kMagic, sizeof len);
  if (len != all.size() - sizeof kMagic - 8 - kHashSize) {
    error = "The session image is damaged";
    return std::nullopt;
  }
  std::string_view body = std::string_view(all).substr(sizeof kMagic + 8, len);
  if (Hash(body) != std::string_view(all).substr(sizeof kMagic + 8 + len)) {
    error = "The session image is damaged";
    return std::nullopt;
  }
  SessionImage image;
  ArchiveReader r(body);
  image.VisitFields(r);
  if (!r.ok() || !r.at_end() || image.shared_area.size() != kSharedAreaSize) {
    error = "The session image is damaged";
    return std::nullopt;
  }
  return image;
}

}  // namespace rt
