/*
 * Makes a temporary folder that serves as a complete installation, starts the suite's programs in
 * it with a key script and gives back what they leave on disk as strings and lists. Each
 * constructor sets home_ and store_, and the member functions build their paths and command lines
 * from these two. Run passes settings by environment and files, then reads the screen files once
 * the program has ended. Store contents come through recutil as text, which the free functions cut
 * into records. The destructor removes the folder, so a test must take what it needs while the
 * Installation lives.
 */
#include "tests/e2e/harness.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "recman/record_manager.h"
#include "recman/record_text.h"

// POSIX leaves this declaration to the program; Run walks the list to pass the test's own
// variables on.
extern char** environ;

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The constructor appends extra settings right after [aliases], so an extra line without a table
// header of its own becomes an alias. [programs] comes last, which lets a test add a program by
// appending a NAME = "path" line to suite.toml.
const char* kSettings = R"(
[store]
database = "store/suite.db"
[drives]
C = "c"
W = { dir = "users", per_user = true }
[modules]
order = ["AR", "JC", "AP", "IV", "GL", "UT"]
AR = "CW"
JC = "CW"
AP = "CW"
IV = "CW"
GL = "CW"
UT = "CW"
LOW = "C"
[directories]
current = 'C:\SUITE'
root_path = '\SUITE\'
subdirs = ["DATA", "WORK", "UTIL"]
[locks]
delay_count = 1
retry_limit = 2
[security]
dictionary_owner = "TESTDICT"
[aliases]
ARMENU = "TOLVIN"
IVMENU = "MERKAS"
)";

}  // namespace

// Text before the first marker line is dropped, and a log without a marker gives an empty list.
// The marker itself is not kept, so row 1 of a dump is the first screen line.
std::vector<std::string> Dumps(const std::string& log) {
  std::vector<std::string> dumps;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("--- screen ", 0) == 0) {
      dumps.emplace_back();
      continue;
    }
    if (!dumps.empty()) dumps.back() += line + "\n";
  }
  return dumps;
}

// A row past the end of a dump made by Dumps gives an empty string: its last line ends with a
// newline, so the failing getline has already cleared the line.
std::string Row(const std::string& dump, int row) {
  std::istringstream in(dump);
  std::string line;
  for (int r = 1; r <= row && std::getline(in, line); ++r) {
  }
  return line;
}

// A file that cannot be opened reads as empty, without an error. Run relies on this for the beeps
// file and EndTmuxServer for a process that is gone. Binary mode keeps CR LF as it is.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The pipe is read to its end before pclose, so a command with much output can finish writing. The
// status is the raw wait status, not the exit code: on Linux an exit with 4 arrives as 1024.
std::string Output(const std::string& command, int* status) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) {
    if (status) *status = -1;
    return out;
  }
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  const int ended = ::pclose(p);
  if (status) *status = ended;
  return out;
}

std::vector<std::string> DumpedRecords(const std::string& dump, std::string* errors) {
  std::vector<std::string> records;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    std::string record, error;
    if (recman::TextToRecord(line, &record, &error))
      records.push_back(record);
    else if (errors)
      *errors += error + "\n";
  }
  return records;
}

std::map<std::string, std::vector<std::string>> StoreFiles(const Installation& inst, std::string* errors) {
  std::map<std::string, std::vector<std::string>> store;
  std::istringstream listed(inst.Recutil("list"));
  for (std::string line; std::getline(listed, line);) {
    const std::string place = line.substr(0, line.find('\t'));
    std::string dump_errors;
    // The key is the last part of the place, so of two places with the same file name the later
    // one listed stays in the map.
    store[fs::path(place).filename().string()] = DumpedRecords(inst.Recutil("dump " + inst.Path(place)), &dump_errors);
    if (errors && !dump_errors.empty()) *errors += place + ": " + dump_errors;
  }
  return store;
}

std::vector<std::pair<std::string, std::string>> ProbeFindings(const std::string& report) {
  std::vector<std::pair<std::string, std::string>> found;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find("=[");
    // The value runs up to the line's last character, which is taken to be the closing bracket.
    // For "OPEN=[ab]", eq is 4 and the size 9, so the value starts at 6 and has 9 - 4 - 3 = 2
    // characters.
    if (eq != std::string::npos) found.emplace_back(line.substr(0, eq), line.substr(eq + 2, line.size() - eq - 3));
  }
  return found;
}

void EndTmuxServer(const std::string& socket) {
  // The pids must be listed before the server is killed, because afterwards there is no server
  // left to ask.
  const std::string panes = Output("tmux -L " + socket + " list-panes -a -F '#{pane_pid}' 2>/dev/null");
  Output("tmux -L " + socket + " kill-server 2>/dev/null");
  // A program that has ended but is not yet reaped counts as gone.
  const auto running = [](long pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The state letter stands two characters after the parenthesis that closes the program name.
    // The name may hold parentheses itself, so the last one counts: in "42 (a) b) Z" it is at 8
    // and the state at 10. A process that is gone has no stat file, which reads as empty and
    // counts as not running.
    const size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] != 'Z';
  };
  std::istringstream pids(panes);
  for (long pid; pids >> pid;)
    for (int i = 0; i < 100 && pid > 0 && running(pid); ++i) ::usleep(50000);
}

std::string Replaced(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

bool MakeDemoHome(const Installation& inst, const DemoSettings& settings) {
  const std::string cmd = std::string(DEMO_SOURCE_DIR "/make_home.sh --replace " DEMO_SOURCE_DIR " ") +
                          SUITE_BIN_DIR + " " + inst.home() + " " DEMO_STORE_DIR " >/dev/null";
  const bool made = std::system(cmd.c_str()) == 0;
  fs::create_directories(inst.Path("tmp"));
  if (settings.programs_of_this_build) inst.ChangeSetting("bin = \"../bin\"", "bin = \"" SUITE_BIN_DIR "\"");
  if (settings.honour_faults) inst.ChangeSetting("fault_injection = false", "fault_injection = true");
  return made;
}

Installation::Installation(const std::string& extra_settings) {
  std::string tmpl = (fs::temp_directory_path() / "suite-e2e-XXXXXX").string();
  // mkdtemp writes the final name over the X characters, so it needs a writable buffer with a
  // terminating null.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  home_ = ::mkdtemp(buf.data());
  for (const char* d : {"store", "users", "tmp", "c/SUITE/DATA", "c/SUITE/WORK", "c/SUITE/UTIL",
                        "c/SUITE/RESOURCE"})
    fs::create_directories(home_ + "/" + d);
  std::string programs = "[programs]\nbin = \"" SUITE_BIN_DIR "\"\n";
  for (const char* p : {"TOLVIN", "MERKAS", "KASPEL", "GALVER", "GALVER1", "DOBRELAS"})
    programs += std::string(p) + " = \"" + p + "\"\n";
  programs += "HOA = \"" SUITE_TEST_BIN_DIR "/HOA\"\nHOB = \"" SUITE_TEST_BIN_DIR "/HOB\"\n";
  WriteFile(home_ + "/suite.toml", std::string(kSettings) + extra_settings + "\n" + programs);
  // The programs never make a store; an installation comes with its own.
  store_ = home_ + "/store/suite.db";
  recman::StoreOptions store;
  store.database_path = store_;
  recman::RecordManager made(store, nullptr);
}

// Everything of the first machine's folder but its store folder, its
// users' files and its temporary files.
Installation::Installation(SecondMachine machine) : store_(machine.first.store_) {
  std::string tmpl = (fs::temp_directory_path() / "suite-e2e-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  home_ = ::mkdtemp(buf.data());
  for (const fs::directory_entry& entry : fs::directory_iterator(machine.first.home_)) {
    const std::string name = entry.path().filename().string();
    // Names starting with "run" are the key and screen files Run leaves in the first machine's
    // folder.
    if (name == "store" || name == "users" || name == "tmp" || name.rfind("run", 0) == 0) continue;
    fs::copy(entry.path(), home_ + "/" + name, fs::copy_options::recursive);
  }
  for (const char* d : {"store", "users", "tmp"}) fs::create_directories(home_ + "/" + d);
}

// The order matters: the copy reads from the store that store_ still names, and suite.toml, the
// database file and store_ change only after both recutil calls have succeeded. A false result
// therefore leaves the installation on its old store.
bool Installation::MoveStoreToServer(const std::string& connection) {
  int status = -1;
  Recutil("copy '" + connection + "'", &status);
  if (status != 0) return false;
  const std::string table =
      Output(SUITE_BIN_DIR "/recutil --store '" + connection + "' settings", &status);
  if (status != 0) return false;
  const std::string settings = ReadFile(Path("suite.toml"));
  // Replaced gives the text back unchanged when nothing matches, so a missing [store] line has to
  // be caught here, before the database file is removed.
  if (settings.find("[store]\n") == std::string::npos) return false;
  WriteFile(Path("suite.toml"),
            Replaced(settings, "[store]\n", "[store]\nbackend = \"postgresql\"\n") + "\n" + table);
  // SQLite's -wal and -shm files belong to the database and go with it; removing a file that does
  // not exist is no error.
  for (const char* suffix : {"", "-wal", "-shm", "-rmlock"})
    fs::remove(Path("store/suite.db") + suffix);
  store_ = connection;
  return true;
}

bool Installation::MakeNewFromCompany(const std::string& description, const std::string& server) {
  fs::remove(Path("suite.toml"));
  fs::remove_all(Path("store"));
  const std::string cmd = DEMO_SOURCE_DIR "/make_home.sh --new --company '" + description + "'" +
                          (server.empty() ? "" : " --server '" + server + "'") +
                          " " DEMO_SOURCE_DIR " " SUITE_BIN_DIR " " + home_ + " " EMPTY_STORE_DIR " >/dev/null";
  if (std::system(cmd.c_str()) != 0) return false;
  // Without a server store_ keeps its value, the database path below home_.
  if (!server.empty()) store_ = server;
  return true;
}

Installation::~Installation() {
  // A program that is still ending may add or remove a file during the walk,
  // which stops it: walk again.
  for (int i = 0; i < 20; ++i) {
    // The error_code forms keep the destructor from throwing on a file system error. After 20
    // walks with 50 ms between them, about a second of waiting, the folder is left where it is.
    std::error_code ec;
    fs::remove_all(home_, ec);
    if (!ec || !fs::exists(home_, ec)) break;
    ::usleep(50000);
  }
}

// This is plain text replacement, not TOML editing: the searched text must match the file's
// spacing and quotes exactly.
void Installation::ChangeSetting(const std::string& from, const std::string& to) const {
  WriteFile(Path("suite.toml"), Replaced(ReadFile(Path("suite.toml")), from, to));
}

std::string Installation::Recutil(const std::string& args, int* status) const {
  return Output(SUITE_BIN_DIR "/recutil --store '" + store_ + "' --home " + home_ + " " + args, status);
}

int Installation::RecutilStatus(const std::string& args) const {
  const std::string cmd =
      SUITE_BIN_DIR "/recutil --store '" + store_ + "' --home " + home_ + " " + args + " >/dev/null";
  return std::system(cmd.c_str());
}

RunResult Installation::Run(const std::string& program, const std::string& keys,
                            const std::vector<std::string>& args,
                            const std::vector<std::string>& env) const {
  // Runs may start from several threads at once: each gets its own files.
  static std::atomic<int> run_number = 0;
  std::string tag = home_ + "/run" + std::to_string(++run_number);
  WriteFile(tag + ".keys", keys);
  std::string exe = program.find('/') == std::string::npos
                        ? std::string(SUITE_BIN_DIR) + "/" + program : program;
  std::vector<std::string> vars = {"SUITE_HOME=" + home_, "SUITE_KEYS=" + tag + ".keys",
                                   "SUITE_SCREEN=" + tag + ".screen", "TMPDIR=" + home_ + "/tmp"};
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    // Outer SUITE_ variables and TMPDIR are left out so that the tester's own session or settings
    // cannot reach the program; the rest, such as PATH, passes through.
    if (v.rfind("SUITE_", 0) == 0 || v.rfind("TMPDIR=", 0) == 0) continue;
    vars.push_back(v);
  }
  // An entry of env takes the place of one of the same name.
  for (const auto& v : env) {
    // The name keeps its "=", so an entry for SUITE_KEY does not replace SUITE_KEYS. Each entry
    // must therefore contain one.
    const std::string name = v.substr(0, v.find('=') + 1);
    auto same = std::find_if(vars.begin(), vars.end(), [&](const std::string& e) { return e.starts_with(name); });
    if (same != vars.end()) *same = v;
    else vars.push_back(v);
  }
  // These pointers lead into the strings of vars, so vars must not grow or change from here until
  // the program is started.
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_s = {program};
  for (const auto& a : args) argv_s.push_back(a);
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);

  RunResult r;
  pid_t pid = 0;
  // A program that cannot be started gives the default result: exit code -1 and empty screens.
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return r;
  int status = 0;
  // A signal can interrupt waitpid with -1 before the program has ended, so the wait is repeated.
  while (waitpid(pid, &status, 0) < 0) {
  }
  // An end by signal is told apart as the shell does it: SIGTERM, number 15, gives 143.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.screen = ReadFile(tag + ".screen");
  r.log = ReadFile(tag + ".screen.log");
  std::string beeps = ReadFile(tag + ".screen.beeps");
  r.beeps = beeps.empty() ? 0 : std::atol(beeps.c_str());
  return r;
}

}  // namespace e2e
