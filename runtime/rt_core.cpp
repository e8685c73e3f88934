// Start, hand-over, chains and the services that are not screen or keys.
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/failure_log.h"
#include "runtime/rt.h"
#include "runtime/runtime_state.h"
#include "runtime/text.h"

extern char** environ;

namespace rt {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSessionEnv = "SUITE_SESSION";
constexpr int kScriptEndStatus = 3;
constexpr int kNoMenuStatus = 4;
constexpr int kNoTerminalStatus = 5;

RuntimeState& S() { return RuntimeState::Get(); }

// Shows a message for the user and waits for a key when someone can press
// one; in headless runs the key script decides.
void TellUser(const std::string& text) {
  LogFailure(text);
  std::string key;
  RtMessageLine(1, text + "  Press any key");
  RtExt15(key);
  RtMessageLine(1, "");
}

[[noreturn]] void EndProcess(int status) {
  ShutdownScreen();
  if (S().created_session) RemoveSessionDir(S().session_dir);
  std::fflush(nullptr);
  std::_Exit(status);
}

[[noreturn]] void SaveAndEnd(int status) {
  std::string error;
  if (!S().SaveImage(error)) std::fprintf(stderr, "%s\n", error.c_str());
  EndProcess(status);
}

// A user's menu holds the user's folder of each per-user drive while it
// runs, so that a second menu of the same user cannot share its work files:
// a lock on a file in that folder, which the system releases when the menu
// ends, however it ends. Returns false with error set when another menu
// holds one.
// The user's folder is made at the user's first start (theirs alone);
// one that is there must be a folder of this user.
bool HoldUserDrives(std::string& error) {
  RuntimeState& st = S();
  for (const auto& [letter, drive] : st.settings().drives) {
    if (!drive.per_user) continue;
    const std::string root = *st.mapper().DriveRoot(letter);
    std::string shown = fs::path(root).lexically_relative(st.settings().home).string();
    if (shown.empty() || shown.rfind("..", 0) == 0) shown = root;
    std::error_code ec;
    fs::create_directories(drive.host_dir, ec);
    if (::mkdir(root.c_str(), 0700) == 0) {
      ::chmod(root.c_str(), 0700);
    } else if (errno != EEXIST) {
      error = "Cannot make the folder " + shown + " for " + st.user_name() + ": " + std::strerror(errno);
      return false;
    }
    struct stat sb;
    if (::lstat(root.c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode)) {
      error = shown + " is not a folder; it must be the folder of " + st.user_name();
      return false;
    }
    if (sb.st_uid != ::getuid()) {
      const passwd* owner = ::getpwuid(sb.st_uid);
      error = "The folder " + shown + " belongs to " +
              (owner ? std::string(owner->pw_name) : "user " + std::to_string(sb.st_uid)) + ", not to " +
              st.user_name();
      return false;
    }
    const int fd = OpenHostFile(root + "/.menu-lock", O_RDWR | O_CREAT, true);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      error = "A menu of this user is running already; one menu at a time";
      if (fd >= 0) ::close(fd);
      return false;
    }
    st.held_drives.push_back(fd);
  }
  return true;
}

bool IsMenuName(const std::string& canonical) {
  return !S().image().menu_name.empty() && canonical == S().image().menu_name;
}

}  // namespace

int SpawnAndWait(const std::string& path, const std::vector<std::string>& args, std::string& message,
                 bool quiet) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    message = "Cannot start " + args[0] + ": " + std::strerror(rc);
    return -1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  message = args[0] + " ended abnormally (signal " + std::to_string(WTERMSIG(status)) + ")";
  return 128 + WTERMSIG(status);
}

const Settings& CurrentSettings() {
  S().LoadInstallation();
  return S().settings();
}

bool MapDosPath(const std::string& dos_path, std::string& host_path) {
  S().LoadInstallation();
  auto host = S().mapper().ToHost(dos_path);
  if (!host) return false;
  host_path = *host;
  return true;
}

std::string ProgramNotInstalled(const std::string& program_name) {
  S().LoadInstallation();
  std::string canonical;
  std::string path = S().ResolveProgram(program_name, canonical);
  if (path.empty()) return canonical + " is not installed";
  if (::access(path.c_str(), X_OK) != 0)
    return canonical + " is not installed: no program file " + path;
  return "";
}

void Start(const std::string& program_name, HandOverArea* area, StartKind kind) {
  RuntimeState& st = S();
  st.LoadInstallation();
  st.program_name = ProgramKey(program_name);
  st.area = area;
  st.is_menu = kind == StartKind::kMenu;
  SetScriptEndHandler([] { SaveAndEnd(kScriptEndStatus); });
  SetLeaveHandler([] { SaveAndEnd(0); });

  const char* env = std::getenv(kSessionEnv);
  std::string error;
  if (env && *env) {
    st.session_dir = env;
    if (!SessionDirIsPrivate(st.session_dir)) error = "The session folder is not private";
  } else if (st.is_menu) {
    auto dir = CreateSessionDir(error);
    if (dir) {
      st.session_dir = *dir;
      st.created_session = true;
    }
  } else if (area != nullptr) {
    error = "This program is started from the menu";
  }

  bool loaded = false;
  if (error.empty() && !st.session_dir.empty() &&
      fs::exists(SessionImagePath(st.session_dir))) {
    loaded = st.LoadImage(error);
  } else if (error.empty() && !st.is_menu && !st.session_dir.empty()) {
    error = "The session image is missing";
  }
  std::string screen_error;
  bool no_terminal = false;
  if (!InitScreen(loaded ? st.image().screen : std::string(), screen_error, &no_terminal)) {
    // No screen can show why: the reason goes to standard error.
    if (no_terminal) {
      std::fprintf(stderr, "%s: %s.\n", st.program_name.c_str(), screen_error.c_str());
      EndProcess(kNoTerminalStatus);
    }
    if (error.empty()) error = screen_error;
  }
  // A menu without a private session cannot start a program (each would
  // say it must be started from the menu): it refuses to start, saying why.
  if (st.is_menu && (st.session_dir.empty() || !SessionDirIsPrivate(st.session_dir))) {
    TellUser(error + ".");
    EndProcess(kNoMenuStatus);
  }
  if (st.created_session) RemoveSessionDirOnSignals(st.session_dir);
  // However the menu was started (its own session or SUITE_SESSION), it
  // holds the user's folders while it runs.
  if (st.is_menu) {
    std::string held_error;
    if (!HoldUserDrives(held_error)) {
      TellUser(held_error + ".");
      EndProcess(kNoMenuStatus);
    }
  }
  if (st.is_menu && st.image().menu_name.empty()) st.image().menu_name = st.program_name;
  if (!error.empty()) {
    TellUser(error + ".");
    if (st.is_menu) {
      // A menu starts afresh over a damaged image: its own area is its own.
      st.image() = SessionImage{};
      st.image().menu_name = st.program_name;
      return;
    }
    EndProcess(kNoMenuStatus);
  }
}

int RunChain(const std::string& program_name, std::string& message) {
  RuntimeState& st = S();
  std::string canonical;
  std::string path = st.ResolveProgram(program_name, canonical);
  message = ProgramNotInstalled(program_name);
  if (!message.empty()) return -1;
  std::string error;
  if (!st.SaveImage(error)) {
    message = error;
    return -1;
  }
  ShutdownScreen();
  ::setenv(kSessionEnv, st.session_dir.c_str(), 1);
  int status = SpawnAndWait(path, {canonical}, message);
  std::string after_error;
  bool loaded = st.LoadImage(after_error);
  std::string screen_error;
  InitScreen(st.image().screen, screen_error);
  if (!loaded && message.empty()) message = after_error;
  if (status == kScriptEndStatus) EndProcess(kScriptEndStatus);
  // A program that could not start has said why; its session is the
  // menu's, which cannot go on either (and starting it again would only
  // fail again).
  if (status == kNoMenuStatus || !loaded) {
    TellUser(canonical + " could not start" + (loaded ? "" : ": " + after_error) + "; the menu ends.");
    EndProcess(kNoMenuStatus);
  }
  return status;
}

bool GetOtherArea(HandOverArea& area) {
  const SessionImage& img = S().image();
  const std::string& blob = area.family() == Family::kJobCost ? img.jobcost_area : img.print_area;
  return !blob.empty() && area.Load(blob);
}

void PutOtherArea(const HandOverArea& area) {
  SessionImage& img = S().image();
  (area.family() == Family::kJobCost ? img.jobcost_area : img.print_area) = area.Save();
}

}  // namespace rt

using rt::RuntimeState;
namespace fs = std::filesystem;

// ---- Record manager --------------------------------------------------------

void RtRecordCall(int16_t operation, int16_t& status, std::string& key_buffer,
                  int16_t key_number, std::string& data_buffer, int16_t file_number,
                  int16_t& /*file_state*/) {
  rt::RuntimeState& st = rt::RuntimeState::Get();
  st.LoadInstallation();
  status = static_cast<int16_t>(
      st.record_manager().Call(operation, key_buffer, key_number, data_buffer, file_number));
}

void RtAwaitLockHolder(int count) {
  rt::RuntimeState& st = rt::RuntimeState::Get();
  st.LoadInstallation();
  st.record_manager().AwaitLockHolder(count);
}

void RtReattachFile(int16_t /*file_number*/, int16_t& state) {
  if (state < 2) state = 2;
}

// ---- Hand-over -------------------------------------------------------------

void RtBeforeHandOver() {}

void RtHandOver(const std::string& program_name) {
  RuntimeState& st = RuntimeState::Get();
  std::string canonical;
  std::string path = st.ResolveProgram(program_name, canonical);
  if (rt::IsMenuName(canonical) || (path.empty() && !st.image().menu_name.empty() &&
                                    rt::ProgramKey(program_name).ends_with("MENU"))) {
    rt::SaveAndEnd(0);
  }
  if (std::string missing = rt::ProgramNotInstalled(program_name); !missing.empty()) {
    rt::TellUser(missing + ".");
    rt::SaveAndEnd(0);
  }
  std::string error;
  if (!st.SaveImage(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    rt::EndProcess(1);
  }
  rt::ShutdownScreen();
  std::fflush(nullptr);
  st.random_files().CloseAll();
  st.CloseStore();
  const char* argv[] = {canonical.c_str(), nullptr};
  ::execv(path.c_str(), const_cast<char* const*>(argv));
  std::fprintf(stderr, "Cannot start %s: %s\n", canonical.c_str(), std::strerror(errno));
  std::_Exit(1);
}

void RtEnd() { rt::SaveAndEnd(0); }

// ---- Shared run-time data area ---------------------------------------------

namespace {
constexpr float kSharedSegment = 0x5A00;

std::string& Area() { return RuntimeState::Get().image().shared_area; }

bool InArea(long place, long length) {
  return place >= 0 && length >= 0 && place + length <= static_cast<long>(rt::kSharedAreaSize);
}
}  // namespace

void RtSharedAreaAddr(float& offset, float& segment) {
  offset = 0;
  segment = kSharedSegment;
}

void RtSharedGetInt(int place, int16_t& value) {
  if (!InArea(place, 2)) rt::RaiseRuntimeError(rt::kErrSubscript);
  unsigned char lo = static_cast<unsigned char>(Area()[place]);
  unsigned char hi = static_cast<unsigned char>(Area()[place + 1]);
  value = static_cast<int16_t>(lo | (hi << 8));
}

void RtSharedPutInt(int place, int16_t value) {
  if (!InArea(place, 2)) rt::RaiseRuntimeError(rt::kErrSubscript);
  Area()[place] = static_cast<char>(value & 0xFF);
  Area()[place + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void RtSharedGetText(int place, int length, std::string& text) {
  if (!InArea(place, length)) rt::RaiseRuntimeError(rt::kErrSubscript);
  text = Area().substr(place, length);
}

void RtSharedPutText(int place, int length, const std::string& text) {
  if (!InArea(place, length)) rt::RaiseRuntimeError(rt::kErrSubscript);
  Area().replace(place, length, rt::Fit(text, length));
}

int RtPeekByte(float segment, float offset) {
  long at = static_cast<long>(offset);
  if (segment != kSharedSegment || !InArea(at, 1)) return 0;
  return static_cast<unsigned char>(Area()[at]);
}

void RtPokeByte(float segment, float offset, int value) {
  long at = static_cast<long>(offset);
  if (segment != kSharedSegment || !InArea(at, 1)) rt::RaiseRuntimeError(rt::kErrSubscript);
  Area()[at] = static_cast<char>(value & 0xFF);
}

// ---- Directories and files -------------------------------------------------

void RtCurrentDir(std::string& dir) { dir = rt::CurrentSettings().current_dir; }

void RtModuleDir(const std::string& module_code, std::string& drive) {
  const rt::Settings& s = rt::CurrentSettings();
  std::string code = rt::ProgramKey(module_code);
  bool work = false;
  auto it = s.modules.find(code);
  if (it == s.modules.end() && code.size() == 3 && code[2] == 'W') {
    it = s.modules.find(code.substr(0, 2));
    work = true;
  }
  char letter;
  if (it != s.modules.end()) {
    letter = work ? it->second.work_drive : it->second.data_drive;
  } else {
    letter = s.current_dir.empty() ? 'C' : s.current_dir[0];
  }
  drive = std::string(1, letter) + ":";
}

void RtSubdirName(std::string& name) { name = rt::CurrentSettings().utility_subdir; }

void RtSubdirA(std::string& data_name, std::string& other) {
  data_name = rt::CurrentSettings().data_subdir;
  other = rt::CurrentSettings().work_subdir;
}

void RtSubdirB(std::string& work_name) { work_name = rt::CurrentSettings().work_subdir; }

void RtFileExists(const std::string& path, int16_t& result) {
  RuntimeState& st = RuntimeState::Get();
  st.LoadInstallation();
  result = 1;
  auto host = st.mapper().ToHost(path);
  if (!host) return;
  struct stat sb;
  if (::stat(host->c_str(), &sb) == 0 && S_ISREG(sb.st_mode)) {
    result = 0;
  } else if (st.record_manager().FileExists(*host)) {
    result = 0;
  }
}

void RtExt58(int16_t /*mode*/, std::string& /*work_buffer*/, const std::string& path,
             int16_t& result) {
  RtFileExists(path, result);
}

void RtExt55(const std::string& source, const std::string& destination, int16_t& status) {
  std::string from, to;
  if (!rt::MapDosPath(source, from) || !rt::MapDosPath(destination, to)) {
    status = rt::kErrPathNotFound;
    return;
  }
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  status = ec ? static_cast<int16_t>(rt::ErrorNumberFromErrno(ec.value())) : 0;
}

namespace {
// Per-user drives grow their directories on demand: a user's work tree
// exists the first time it is used, each folder of it made 0700 whatever
// the umask, so that only its user can read it.
void PrepareUserDirectory(const std::string& host_path, const std::string& dos_path) {
  RuntimeState& st = RuntimeState::Get();
  if (!st.mapper().OnPerUserDrive(dos_path)) return;
  auto canon = st.mapper().Canonical(dos_path);
  const fs::path base = st.settings().drives.at((*canon)[0]).host_dir;
  std::error_code ec;
  fs::create_directories(base, ec);  // the drive's shared folder, as the settings name it
  fs::path at = base;
  const fs::path parent = fs::path(host_path).parent_path();
  for (const auto& part : parent.lexically_relative(base)) {
    at /= part;
    if (::mkdir(at.c_str(), 0700) == 0) ::chmod(at.c_str(), 0700);
  }
}
}  // namespace

int RtOpenRandom(int file_number, const std::string& dos_path, int record_length) {
  std::string host;
  if (!rt::MapDosPath(dos_path, host)) return rt::kErrPathNotFound;
  PrepareUserDirectory(host, dos_path);
  // The folders just made are looked at again: the path must still stay
  // inside its drive.
  if (!rt::MapDosPath(dos_path, host)) return rt::kErrPathNotFound;
  RuntimeState& st = RuntimeState::Get();
  return st.random_files().Open(file_number, host, rt::CutAtZero(dos_path), record_length,
                                st.mapper().OnPerUserDrive(dos_path));
}

int RtGetRecord(int file_number, long record_number, std::string& buffer) {
  return RuntimeState::Get().random_files().Get(file_number, record_number, buffer);
}

int RtPutRecord(int file_number, long record_number, const std::string& buffer) {
  return RuntimeState::Get().random_files().Put(file_number, record_number, buffer);
}

int RtCloseRandom(int file_number) {
  return RuntimeState::Get().random_files().Close(file_number);
}

int RtRandomRecordCount(int file_number, long& count) {
  return RuntimeState::Get().random_files().RecordCount(file_number, count);
}

bool RtOnUsersOwnDrive(const std::string& dos_path) {
  RuntimeState& st = RuntimeState::Get();
  st.LoadInstallation();
  return st.mapper().OnPerUserDrive(dos_path);
}

int RtReadTextFile(const std::string& dos_path, std::vector<std::string>& lines) {
  std::string host;
  if (!rt::MapDosPath(dos_path, host)) return rt::kErrPathNotFound;
  const int fd = rt::OpenHostFile(host, O_RDONLY, false);
  if (fd < 0) {
    if (errno != ENOENT) return rt::ErrorNumberFromErrno(errno);
    return fs::exists(fs::path(host).parent_path()) ? rt::kErrFileNotFound : rt::kErrPathNotFound;
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // A read that fails is an error of its own, never the file's end.
      const int error = rt::ErrorNumberFromErrno(errno);
      ::close(fd);
      return error == rt::kErrPermission ? rt::kErrDeviceIo : error;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  lines.clear();
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.back() == '\x1a') line.pop_back();
    lines.push_back(line);
  }
  return rt::kErrNone;
}

namespace {
// Creates or empties the file at dos_path for writing: 0 and its
// descriptor, or the run-time error number.
int CreateForWriting(const std::string& dos_path, int& fd) {
  std::string host;
  if (!rt::MapDosPath(dos_path, host)) return rt::kErrPathNotFound;
  PrepareUserDirectory(host, dos_path);
  if (!rt::MapDosPath(dos_path, host)) return rt::kErrPathNotFound;
  if (!fs::is_directory(fs::path(host).parent_path())) return rt::kErrPathNotFound;
  fd = rt::OpenHostFile(host, O_WRONLY | O_CREAT | O_TRUNC, RuntimeState::Get().mapper().OnPerUserDrive(dos_path));
  if (fd >= 0) return 0;
  const int error = errno;
  // The screen's message names no file; the log says which and why.
  rt::LogFailure("Cannot write " + fs::path(host).lexically_relative(rt::CurrentSettings().home).string(), error);
  return rt::ErrorNumberFromErrno(error);
}
}  // namespace

int RtCreateOutputFile(const std::string& dos_path, std::FILE*& file) {
  file = nullptr;
  int fd = -1;
  if (const int error = CreateForWriting(dos_path, fd); error != 0) return error;
  file = ::fdopen(fd, "wb");
  if (file != nullptr) return 0;
  const int error = rt::ErrorNumberFromErrno(errno);
  ::close(fd);
  return error;
}

int RtWriteTextFile(const std::string& dos_path, const std::vector<std::string>& lines) {
  int fd = -1;
  if (const int error = CreateForWriting(dos_path, fd); error != 0) return error;
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return done == text.size() ? rt::kErrNone : rt::kErrDiskFull;
}

int RtDeleteFile(const std::string& dos_path) {
  std::string host;
  if (!rt::MapDosPath(dos_path, host)) return rt::kErrPathNotFound;
  if (::unlink(host.c_str()) != 0) return rt::ErrorNumberFromErrno(errno);
  return rt::kErrNone;
}

int RtRenameFile(const std::string& from_dos_path, const std::string& to_dos_path) {
  std::string from, to;
  if (!rt::MapDosPath(from_dos_path, from) || !rt::MapDosPath(to_dos_path, to))
    return rt::kErrPathNotFound;
  if (::access(to.c_str(), F_OK) == 0) return 58;  // file already exists
  if (::rename(from.c_str(), to.c_str()) != 0) return rt::ErrorNumberFromErrno(errno);
  return rt::kErrNone;
}

// ---- Running programs, help, printers -------------------------------------

void RtRunCommand(const std::string& command_line, int16_t& status) {
  RuntimeState& st = RuntimeState::Get();
  std::vector<std::string> args;
  std::istringstream in(rt::CutAtZero(command_line));
  for (std::string word; in >> word;) args.push_back(word);
  status = rt::kErrFileNotFound;
  if (args.empty()) return;
  std::string canonical;
  std::string path = st.ResolveProgram(args[0], canonical);
  if (std::string missing = rt::ProgramNotInstalled(args[0]); !missing.empty()) {
    rt::TellUser(missing + ".");
    return;
  }
  args[0] = canonical;
  std::string error;
  if (!st.SaveImage(error)) {
    status = rt::kErrDeviceIo;
    return;
  }
  std::string cells;
  RtSaveScreen(cells);
  rt::ShutdownScreen();
  if (!st.session_dir.empty()) ::setenv("SUITE_SESSION", st.session_dir.c_str(), 1);
  std::string message;
  int rc = rt::SpawnAndWait(path, args, message);
  std::string after_error;
  st.LoadImage(after_error, /*keys_only=*/true);
  // The child's state carries the key script on; the screen is ours again.
  std::string screen_error;
  rt::InitScreen(st.image().screen, screen_error);
  RtRestoreScreen(cells);
  if (rc == 3) rt::SaveAndEnd(3);
  status = rc == 0 ? 0 : static_cast<int16_t>(rt::kErrDeviceIo);
}

void RtExt17(int16_t& flag) { flag = rt::CurrentSettings().user_right == "R" ? 0 : 1; }

void RtSetHelpContext(int number) { RuntimeState::Get().help_context = number; }

void RtGetHelpContext(int& number) { number = RuntimeState::Get().help_context; }

void RtShowHelp() {
  rt::TellUser("No help is available here (topic " +
               std::to_string(RuntimeState::Get().help_context) + ").");
}

