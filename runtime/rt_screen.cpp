// The screen session: its display, start and end, the state a hand-over
// carries on, and the key services.
#include "runtime/rt_screen.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "runtime/display_terminal.h"
#include "runtime/key_script.h"
#include "runtime/keyboard.h"
#include "runtime/rt_screen_session.h"

namespace rt {
namespace screen_session {

ScreenSession& Session() {
  static ScreenSession session;
  return session;
}

Display& TheDisplay() {
  ScreenSession& s = Session();
  if (!s.display) {
    auto headless =
        std::make_unique<HeadlessDisplay>(ScriptKeySource{}, std::string{});
    s.headless = headless.get();
    s.display = std::move(headless);
  }
  return *s.display;
}

void Present(PresentReason reason) {
  ScreenSession& s = Session();
  TheDisplay().Present(s.buffer, s.cursor, reason);
}

std::string ReadKey() {
  Present(PresentReason::kKeyWait);
  std::string key;
  if (TheDisplay().ReadKey(key)) return key;
  ScreenSession& s = Session();
  if (TheDisplay().LeaveAsked() && s.leave) s.leave();
  if (s.script_end) s.script_end();
  std::exit(3);
}

SavedRegion SaveRegion(int top, int left, int height, int width) {
  SavedRegion region{top, left, height, width, {}};
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      region.cells.push_back(Session().buffer.Get(top + r, left + c));
    }
  }
  return region;
}

void RestoreRegion(const SavedRegion& region) {
  std::size_t i = 0;
  for (int r = 0; r < region.height; ++r) {
    for (int c = 0; c < region.width; ++c) {
      Session().buffer.Put(region.top + r, region.left + c, region.cells[i++]);
    }
  }
}

std::string Fit(const std::string& text, int width) {
  std::string out = text.substr(0, static_cast<std::size_t>(std::max(width, 0)));
  out.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return out;
}

}  // namespace screen_session

using screen_session::Present;
using screen_session::ReadKey;
using screen_session::ScreenSession;
using screen_session::Session;
using screen_session::TheDisplay;

namespace {

constexpr char kStateMagic[] = "RTSCREEN1";

void PutInt(std::string& out, std::int64_t value) {
  for (int i = 0; i < 8; ++i) {
    out += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
  }
}

std::int64_t GetInt(const std::string& in, std::size_t& at) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) {
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i]))
             << (8 * i);
  }
  at += 8;
  return static_cast<std::int64_t>(value);
}

constexpr int kStateInts = 10;

void UseDisplay(std::unique_ptr<Display> display, HeadlessDisplay* headless) {
  ScreenSession& s = Session();
  if (s.display) s.display->Shutdown();
  s.display = std::move(display);
  s.headless = headless;
  s.buffer.DamageAll();
}

bool StartHeadless(const std::string& script, const std::string& screen_path,
                   std::string& error) {
  std::vector<std::string> keys;
  const bool ok = ParseKeyScript(script, keys, error);
  if (!ok) keys.clear();
  auto headless = std::make_unique<HeadlessDisplay>(
      ScriptKeySource(std::move(keys)), screen_path);
  HeadlessDisplay* raw = headless.get();
  UseDisplay(std::move(headless), raw);
  return ok;
}

}  // namespace

namespace {

// The terminal the screens are drawn on: standard output when it is one;
// when it is not (the output piped into a log), the user's terminal, so
// that the size is that terminal's and not a guess.
std::FILE* DrawingOutput() {
  if (::isatty(STDOUT_FILENO)) return stdout;
  static std::FILE* const tty = std::fopen("/dev/tty", "we");
  return tty != nullptr ? tty : stdout;
}

}  // namespace

bool InitScreen(const std::string& restored_state, std::string& error, bool* no_terminal) {
  error.clear();
  if (no_terminal != nullptr) *no_terminal = false;
  bool ok = true;
  const char* keys_path = std::getenv("SUITE_KEYS");
  if (keys_path != nullptr && *keys_path != '\0') {
    const char* screen_path = std::getenv("SUITE_SCREEN");
    std::string text;
    if (!ReadKeyScriptFile(keys_path, text, error)) {
      text.clear();
      ok = false;
    }
    std::string parse_error;
    if (!StartHeadless(text, screen_path ? screen_path : "", parse_error)) {
      error = parse_error;
      ok = false;
    }
  } else {
    // One ncurses screen at a time: the previous one ends first.
    UseDisplay(nullptr, nullptr);
    auto terminal = std::make_unique<TerminalDisplay>(stdin, DrawingOutput());
    if (terminal->Start(error)) {
      UseDisplay(std::move(terminal), nullptr);
    } else {
      std::string unused;
      StartHeadless("", "", unused);
      ok = false;
      if (no_terminal != nullptr) *no_terminal = true;
    }
  }
  if (!restored_state.empty()) RestoreScreenState(restored_state);
  return ok;
}

bool InitHeadlessScreen(const std::string& key_script,
                        const std::string& screen_path, std::string& error) {
  error.clear();
  return StartHeadless(key_script, screen_path, error);
}

void ShutdownScreen() {
  ScreenSession& s = Session();
  if (!s.display) return;
  Present(PresentReason::kEnd);
  s.display->Shutdown();
}

std::string SaveScreenState() {
  const ScreenSession& s = Session();
  std::string state(kStateMagic, sizeof kStateMagic - 1);
  state += s.buffer.SaveImage();
  PutInt(state, s.cursor.row);
  PutInt(state, s.cursor.column);
  PutInt(state, s.cursor.visible ? 1 : 0);
  PutInt(state, s.cursor.start_line);
  PutInt(state, s.cursor.stop_line);
  PutInt(state, s.attr);
  PutInt(state, s.kept_attr);
  PutInt(state, s.headless ? static_cast<std::int64_t>(s.headless->script_position()) : 0);
  PutInt(state, s.headless ? s.headless->beeps() : 0);
  PutInt(state, s.headless ? s.headless->dumps() : 0);
  return state;
}

bool RestoreScreenState(const std::string& state) {
  const std::size_t magic = sizeof kStateMagic - 1;
  if (state.size() != magic + kScreenImageBytes + 8 * kStateInts ||
      state.compare(0, magic, kStateMagic) != 0) {
    return false;
  }
  ScreenSession& s = Session();
  s.buffer.RestoreImage(std::string_view(state).substr(magic, kScreenImageBytes));
  s.buffer.DamageAll();
  std::size_t at = magic + kScreenImageBytes;
  s.cursor.row = static_cast<int>(GetInt(state, at));
  s.cursor.column = static_cast<int>(GetInt(state, at));
  s.cursor.visible = GetInt(state, at) != 0;
  s.cursor.start_line = static_cast<int>(GetInt(state, at));
  s.cursor.stop_line = static_cast<int>(GetInt(state, at));
  s.attr = static_cast<std::uint8_t>(GetInt(state, at));
  s.kept_attr = static_cast<std::uint8_t>(GetInt(state, at));
  const std::int64_t position = GetInt(state, at);
  const std::int64_t beeps = GetInt(state, at);
  const std::int64_t dumps = GetInt(state, at);
  if (s.headless) {
    s.headless->set_script_position(static_cast<std::size_t>(position));
    s.headless->set_beeps(static_cast<long>(beeps));
    s.headless->set_dumps(static_cast<long>(dumps));
  }
  return true;
}

void SetScriptEndHandler(std::function<void()> handler) {
  Session().script_end = std::move(handler);
}

void SetLeaveHandler(std::function<void()> handler) { Session().leave = std::move(handler); }

long BeepCount() {
  const ScreenSession& s = Session();
  return s.headless ? s.headless->beeps() : 0;
}

}  // namespace rt

void RtGetKey(float, float, const std::string&, float& switch_c,
              std::string& key) {
  int action = 0;
  key = rt::JobCostKey(rt::ReadKey(), action);
  switch_c = static_cast<float>(action);
}

void RtExt15(std::string& key) { key = rt::ReadKey(); }

bool RtEscWaiting() { return rt::TheDisplay().TakeWaitingKey("\x1b"); }

void RtBeep() {
  rt::TheDisplay().Beep();
  rt::Present(rt::PresentReason::kUpdate);
}

void RtExt3D() { RtBeep(); }
