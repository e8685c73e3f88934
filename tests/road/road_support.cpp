#include "tests/road/road_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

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

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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

std::vector<e2e::RunResult> AllAtOnce(const e2e::Installation& inst, int users, const std::string& keys) {
  std::vector<e2e::RunResult> results(users);
  std::vector<std::string> sessions;
  for (int u = 0; u < users; ++u) sessions.push_back(Session(inst, "USER" + std::to_string(u + 1), "TOLVIN"));
  std::vector<std::thread> threads;
  for (int u = 0; u < users; ++u)
    threads.emplace_back([&, u] { results[u] = inst.Run("TOLVIN", keys, {}, {sessions[u]}); });
  for (std::thread& t : threads) t.join();
  return results;
}

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

Terminal::Terminal(const e2e::Installation& inst, const std::string& menu)
    : socket_("suite-road-" + std::to_string(::getpid())) {
  Tmux("new-session -d -s road -x 90 -y 28 \"env -u SUITE_KEYS -u SUITE_SCREEN SUITE_HOME=" + inst.home() +
       " TMPDIR=" + inst.Path("tmp") + " TERM=xterm-256color " SUITE_BIN_DIR "/" + menu + "\"");
}

Terminal::~Terminal() { Tmux("kill-server"); }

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

void Terminal::Keys(const std::string& names) { Tmux("send-keys -t road " + names); }

void Terminal::Type(const std::string& text) { Tmux("send-keys -t road -l '" + text + "'"); }

void Terminal::Script(const std::string& keys) {
  static const std::map<std::string, std::string> kNames = {
      {"Enter", "Enter"}, {"Esc", "Escape"}, {"Tab", "Tab"},     {"Shift-Tab", "BTab"}, {"Backspace", "BSpace"},
      {"Del", "DC"},      {"Ins", "IC"},     {"Home", "Home"},   {"End", "End"},        {"PgUp", "PPage"},
      {"PgDn", "NPage"},  {"Up", "Up"},      {"Down", "Down"},   {"Left", "Left"},      {"Right", "Right"}};
  size_t at = 0;
  while (at < keys.size()) {
    if (keys[at] != '<') {
      const size_t next = keys.find('<', at);
      Type(keys.substr(at, next - at));
      at = next == std::string::npos ? keys.size() : next;
      continue;
    }
    const size_t close = keys.find('>', at);
    const std::string name = keys.substr(at + 1, close - at - 1);
    at = close == std::string::npos ? keys.size() : close + 1;
    const auto known = kNames.find(name);
    if (known != kNames.end())
      Keys(known->second);
    else if (name.size() >= 2 && name[0] == 'F' && name.find_first_not_of("0123456789", 1) == std::string::npos)
      Keys(name);
    else
      ADD_FAILURE() << "no terminal key for <" << name << ">";
  }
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
