#include "tests/road/road_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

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

namespace {

// The tmux name of a key of the headless key scripts; "" when the
// terminal tests have none for it.
std::string TmuxKey(const std::string& name) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"Enter", "Enter"}, {"Esc", "Escape"}, {"Tab", "Tab"},   {"Backspace", "BSpace"}, {"Del", "DC"},
      {"Ins", "IC"},      {"Home", "Home"},  {"End", "End"},   {"PgUp", "PPage"},       {"PgDn", "NPage"},
      {"Up", "Up"},       {"Down", "Down"},  {"Left", "Left"}, {"Right", "Right"},      {"Space", "Space"}};
  for (const auto& [script, tmux] : kNames)
    if (name == script) return tmux;
  if (name.size() == 5 && name.starts_with("Alt-") && std::isalnum(static_cast<unsigned char>(name[4])))
    return std::string("M-") + static_cast<char>(std::tolower(static_cast<unsigned char>(name[4])));
  for (int n = 1; n <= 10; ++n)
    if (name == "F" + std::to_string(n)) return name;
  return "";
}

}  // namespace

void Terminal::Script(const std::string& keys) {
  std::string text;
  for (size_t at = 0; at < keys.size();) {
    if (keys[at] != '<') {
      text += keys[at++];
      continue;
    }
    const size_t end = keys.find('>', at);
    const std::string key = end == std::string::npos ? "" : TmuxKey(keys.substr(at + 1, end - at - 1));
    if (key.empty() || (key == "Escape" && end + 1 != keys.size())) {
      ADD_FAILURE() << "cannot be typed in the terminal: " << keys.substr(at);
      return;
    }
    if (!text.empty()) Type(text);
    text.clear();
    Keys(key);
    at = end + 1;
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
