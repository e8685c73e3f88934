#include "tests/road/road_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

#include "runtime/key_script.h"
#include "runtime/rt.h"
#include "runtime/keyboard.h"
#include "runtime/session.h"

namespace road {

const char* const kHillcrest = "HILL01ELEC<Enter><Enter><Enter><Enter>040196040196030196033196<F1>";
const char* const kRiverside = "RIVR02SITE<Enter><Enter><Enter><Enter>040196040196010196033196<F1>";
const char* const kPost = "<End><Enter>";

std::string PrintToDisk(const std::string& name) {
  return "<Enter><Enter><Enter><Enter><Enter><Down><Down><Enter>" + name + "<Enter><Home><Esc>";
}

std::string DetailToDisk(const std::string& name) {
  return "<Down><Enter><Enter><Down><Down><Enter>" + name + "<Enter><Home><Esc>";
}

std::string PrintAndPost(const std::string& name) { return "3" + PrintToDisk(name) + kPost + "<Esc>"; }

std::string PrintInTurnAndPost(const std::string& name) {
  std::string print = PrintToDisk(name);
  print.insert(print.rfind("<Home><Esc>"), "<Enter>");
  return "3" + print + kPost + "<Esc>";
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::set<std::string> FilesBelow(const std::string& dir) {
  namespace fs = std::filesystem;
  std::set<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file()) out.insert(fs::relative(it->path(), dir).string());
  return out;
}

std::string Session(const e2e::Installation& inst, const std::string& user, const std::string& menu) {
  const std::string dir = inst.Path("tmp/" + user + "-" + menu);
  std::filesystem::create_directories(dir);
  ::chmod(dir.c_str(), 0700);
  rt::SessionImage image;
  image.menu_name = menu;
  image.user_name = user;
  std::string error;
  EXPECT_TRUE(rt::WriteSessionImage(dir, image, error)) << error;
  return "SUITE_SESSION=" + dir;
}

bool RetryLongEnough(const e2e::Installation& inst) {
  std::string settings = e2e::ReadFile(inst.Path("suite.toml"));
  const std::string retries = "retry_limit = 3";
  const size_t at = settings.find(retries);
  if (at == std::string::npos) return false;
  settings.replace(at, retries.size(), "retry_limit = 5000");
  e2e::WriteFile(inst.Path("suite.toml"), settings);
  return true;
}

int16_t OtherUserCall(const e2e::Installation& inst, int operation, std::string key) {
  ::setenv("SUITE_HOME", inst.home().c_str(), 1);
  ::setenv("TMPDIR", inst.Path("tmp").c_str(), 1);
  std::string data(512, ' ');
  int16_t status = 0, state = 1;
  RtRecordCall(static_cast<int16_t>(operation), status, key, 0, data, 1, state);
  return status;
}

std::vector<e2e::RunResult> AllAtOnce(const e2e::Installation& inst, int users, const std::string& keys,
                                      const std::vector<std::string>& env) {
  std::vector<e2e::RunResult> results(users);
  std::vector<std::string> sessions;
  for (int u = 0; u < users; ++u) sessions.push_back(Session(inst, "USER" + std::to_string(u + 1), "TOLVIN"));
  std::vector<std::thread> threads;
  for (int u = 0; u < users; ++u)
    threads.emplace_back([&, u] {
      std::vector<std::string> own = env;
      own.push_back(sessions[u]);
      results[u] = inst.Run("TOLVIN", keys, {}, own);
    });
  for (std::thread& t : threads) t.join();
  return results;
}

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

Terminal::Terminal(const e2e::Installation& inst, const std::string& menu, const std::vector<std::string>& env) {
  static int terminals = 0;
  socket_ = "suite-road-" + std::to_string(::getpid()) + "-" + std::to_string(++terminals);
  std::string settings;
  for (const std::string& entry : env) settings += " " + entry;
  Tmux("new-session -d -s road -x 90 -y 28 \"env -u SUITE_KEYS -u SUITE_SCREEN SUITE_HOME=" + inst.home() +
       " TMPDIR=" + inst.Path("tmp") + settings + " TERM=xterm-256color " SUITE_BIN_DIR "/" + menu + "\"");
}

Terminal::~Terminal() { e2e::EndTmuxServer(socket_); }

std::string Terminal::Pane() { return Tmux("capture-pane -p -t road"); }

std::string Terminal::WaitFor(const std::string& text, const std::string& gone) {
  std::string pane;
  for (int i = 0; i < 600; ++i) {
    pane = Pane();
    if (Has(pane, text) && (gone.empty() || !Has(pane, gone))) return pane;
    ::usleep(50000);
  }
  ADD_FAILURE() << "never shown: " << text << "\n" << pane;
  return pane;
}

void Terminal::Resize(int columns, int rows) {
  Tmux("resize-window -t road -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

void Terminal::Keys(const std::string& names) { Tmux("send-keys -t road " + names); }

void Terminal::Type(const std::string& text) { Tmux("send-keys -t road -l '" + text + "'"); }

namespace {

// tmux's name of an extended key, by its scan code; "" when it has none.
std::string TmuxKeyName(int scan) {
  static const std::pair<int, const char*> kNames[] = {
      {rt::scan::kShiftTab, "BTab"}, {rt::scan::kHome, "Home"}, {rt::scan::kUp, "Up"},
      {rt::scan::kPgUp, "PPage"},    {rt::scan::kLeft, "Left"}, {rt::scan::kRight, "Right"},
      {rt::scan::kEnd, "End"},       {rt::scan::kDown, "Down"}, {rt::scan::kPgDn, "NPage"},
      {rt::scan::kIns, "IC"},        {rt::scan::kDel, "DC"}};
  if (scan >= rt::scan::kF1 && scan < rt::scan::kF1 + 10) return "F" + std::to_string(scan - rt::scan::kF1 + 1);
  for (const auto& [code, name] : kNames)
    if (code == scan) return name;
  for (const char* c = "abcdefghijklmnopqrstuvwxyz0123456789"; *c != '\0'; ++c)
    if (rt::AltScanCode(static_cast<unsigned char>(*c)) == scan) return std::string("M-") + *c;
  return "";
}

}  // namespace

void Terminal::Script(const std::string& keys) {
  std::vector<std::string> parsed;
  std::string error;
  ASSERT_TRUE(rt::ParseKeyScript(keys, parsed, error)) << error;
  std::string text;
  for (size_t i = 0; i < parsed.size(); ++i) {
    const std::string& key = parsed[i];
    const unsigned char c = static_cast<unsigned char>(key.back());
    if (key.size() == 1 && c >= ' ' && c < 127 && c != '\'') {
      text += key;
      continue;
    }
    if (!text.empty()) Type(text);
    text.clear();
    std::string name = key == "\r" ? "Enter" : key == "\t" ? "Tab" : key == "\x08" ? "BSpace" : "";
    if (key == "\x1b") {
      ASSERT_EQ(i + 1, parsed.size()) << "a key behind Esc in " << keys;
      name = "Escape";
    }
    if (key.size() == 2 && key[0] == '\0') name = TmuxKeyName(c);
    ASSERT_FALSE(name.empty()) << "no tmux key for key " << i + 1 << " of " << keys;
    Keys(name);
  }
  if (!text.empty()) Type(text);
}

bool Terminal::Running() {
  return std::system(("tmux -L " + socket_ + " has-session -t road 2>/dev/null").c_str()) == 0;
}

bool Terminal::Ended() {
  return WaitUntil([this] { return !Running(); });
}

std::string Terminal::Tmux(const std::string& args) {
  return e2e::Output("tmux -L " + socket_ + " " + args + " 2>/dev/null");
}

bool WaitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 600; ++i) {
    if (done()) return true;
    ::usleep(50000);
  }
  return done();
}

}  // namespace road
