#include "runtime/rt_screen.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "runtime/display.h"
#include "runtime/display_headless.h"
#include "runtime/display_terminal.h"
#include "runtime/key_script.h"
#include "runtime/keyboard.h"
#include "runtime/screen_buffer.h"

namespace rt {
namespace {

constexpr std::uint8_t kAttrSet44 = 0x17;
constexpr std::uint8_t kAttrSet45 = 0x1F;
constexpr std::uint8_t kAttrSet46 = 0x4F;
constexpr std::uint8_t kAttrSet4D = 0x70;
constexpr std::uint8_t kAttrSelected = 0x1F;
constexpr std::uint8_t kAttrMarkers = 0x1E;
constexpr std::uint8_t kAttrSearch = 0x4E;
constexpr std::uint8_t kAttrShadow = 0x08;
constexpr std::uint8_t kAttrWarning = 0x4F;

constexpr char kStateMagic[] = "RTSCREEN1";

// Cells of a rectangle of the screen, kept while a window covers them.
struct SavedRegion {
  int top = 0;
  int left = 0;
  int height = 0;
  int width = 0;
  std::vector<Cell> cells;
};

struct ScreenSession {
  ScreenBuffer buffer;
  CursorState cursor;
  std::uint8_t attr = 0x07;
  std::uint8_t kept_attr = 0x07;
  std::unique_ptr<Display> display;
  HeadlessDisplay* headless = nullptr;  // display, when headless
  std::function<void()> script_end;
  bool window_up = false;
  SavedRegion under_window;
};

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

// Reads one key in the extended form; when the script has run out the
// program ends.
std::string ReadKey() {
  Present(PresentReason::kKeyWait);
  std::string key;
  if (TheDisplay().ReadKey(key)) return key;
  ScreenSession& s = Session();
  if (s.script_end) s.script_end();
  std::exit(3);
}

std::uint8_t Attribute(int foreground, int background) {
  return static_cast<std::uint8_t>(((background & 7) << 4) | (foreground & 15));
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

std::string TrimRight(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// A framed window: single-line frame in `attr`, `title` in the top border,
// `lines` inside with one blank column on either side. Returns its top row.
struct WindowPlace {
  int top;
  int left;
  int height;
  int width;
};

WindowPlace PlaceWindow(const std::vector<std::string>& lines,
                        const std::string& title, int text_row) {
  int inner = static_cast<int>(title.size()) + 2;
  for (const std::string& line : lines) {
    inner = std::max(inner, static_cast<int>(line.size()));
  }
  inner = std::clamp(inner, 20, kScreenColumns - 4);
  const int width = inner + 4;
  const int height = static_cast<int>(lines.size()) + 2;
  int top = text_row > 0 ? text_row - 1 : 13 - (height + 1) / 2;
  top = std::clamp(top, 1, std::max(1, kScreenRows - height + 1));
  return WindowPlace{top, (kScreenColumns - width) / 2 + 1, height, width};
}

void DrawWindow(const WindowPlace& w, const std::vector<std::string>& lines,
                const std::string& title, std::uint8_t attr) {
  ScreenBuffer& b = Session().buffer;
  const std::string top = "\xDA" + std::string(w.width - 2, '\xC4') + "\xBF";
  b.Write(w.top, w.left, top, attr);
  if (!title.empty()) {
    const std::string t = " " + title.substr(0, w.width - 6) + " ";
    b.Write(w.top, w.left + (w.width - static_cast<int>(t.size())) / 2, t, attr);
  }
  for (int i = 0; i < w.height - 2; ++i) {
    const std::string& line = i < static_cast<int>(lines.size()) ? lines[i] : "";
    b.Write(w.top + 1 + i, w.left, "\xB3 " + Fit(line, w.width - 4) + " \xB3",
            attr);
  }
  b.Write(w.top + w.height - 1, w.left,
          "\xC0" + std::string(w.width - 2, '\xC4') + "\xD9", attr);
}

// Shows a framed window in the middle of the screen, waits until one of
// `keys` is pressed, puts the screen back and returns the key.
std::string ModalWindow(const std::vector<std::string>& lines,
                        const std::string& title,
                        const std::vector<std::string>& keys) {
  ScreenSession& s = Session();
  const WindowPlace w = PlaceWindow(lines, title, 0);
  const SavedRegion under = SaveRegion(w.top, w.left, w.height, w.width);
  const CursorState cursor = s.cursor;
  DrawWindow(w, lines, title, kAttrWarning);
  s.cursor.visible = false;
  TheDisplay().Beep();
  std::string key;
  for (;;) {
    key = ReadKey();
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) break;
  }
  RestoreRegion(under);
  s.cursor = cursor;
  return key;
}

const std::string& OrDefault(const std::string& key, const std::string& fallback) {
  return key.empty() ? fallback : key;
}

void RemoveMessageWindow() {
  ScreenSession& s = Session();
  if (!s.window_up) return;
  RestoreRegion(s.under_window);
  s.under_window = SavedRegion{};
  s.window_up = false;
}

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

bool InitScreen(const std::string& restored_state, std::string& error) {
  error.clear();
  bool ok = true;
  const char* keys_path = std::getenv("SUITE_KEYS");
  if (keys_path != nullptr && *keys_path != '\0') {
    const char* screen_path = std::getenv("SUITE_SCREEN");
    std::ifstream file(keys_path, std::ios::binary);
    std::ostringstream text;
    if (file) {
      text << file.rdbuf();
    } else {
      error = std::string("cannot read the key script ") + keys_path;
      ok = false;
    }
    std::string parse_error;
    if (!StartHeadless(text.str(), screen_path ? screen_path : "", parse_error)) {
      error = parse_error;
      ok = false;
    }
  } else {
    // One ncurses screen at a time: the previous one ends first.
    UseDisplay(nullptr, nullptr);
    auto terminal = std::make_unique<TerminalDisplay>(stdin, stdout);
    if (terminal->Start(error)) {
      UseDisplay(std::move(terminal), nullptr);
    } else {
      std::string unused;
      StartHeadless("", "", unused);
      ok = false;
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

long BeepCount() {
  const ScreenSession& s = Session();
  return s.headless ? s.headless->beeps() : 0;
}

std::string RecordStatusText(int status) {
  switch (status) {
    case 0: return "Operation successful";
    case 2: return "I/O error";
    case 3: return "File not open";
    case 4: return "Key value not found";
    case 5: return "Duplicate key value";
    case 6: return "Invalid key number";
    case 8: return "Invalid positioning";
    case 9: return "End of file";
    case 10: return "Key field may not be changed";
    case 12: return "File not found";
    case 22: return "Data buffer too short";
    case 43: return "Invalid record address";
    case 51: return "Invalid owner";
    case 80: return "Record changed by another user";
    case 84: return "Record locked by another user";
    case 85: return "File locked by another user";
    case 91: return "File server no longer active";
    case 99: return "Record manager not available";
    default: return "Unknown status";
  }
}

std::string RunTimeErrorText(int error_code) {
  switch (error_code) {
    case 3: return "RETURN without GOSUB";
    case 4: return "Out of DATA";
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 10: return "Duplicate definition";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 24: return "Device timeout";
    case 25: return "Device fault";
    case 27: return "Out of paper";
    case 50: return "FIELD overflow";
    case 51: return "Internal error";
    case 52: return "Bad file number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 59: return "Bad record length";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 63: return "Bad record number";
    case 64: return "Bad file name";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 72: return "Disk-media error";
    case 74: return "Rename across disks";
    case 75: return "Path/file access error";
    case 76: return "Path not found";
    default: return "Unknown error";
  }
}

}  // namespace rt

using rt::Session;

void RtCursorAt(int row, int column) {
  Session().cursor.row = row;
  Session().cursor.column = column;
}

void RtPrintText(const std::string& text, int mode) {
  if (text.empty()) return;
  rt::ScreenSession& s = Session();
  const int written = s.buffer.Write(s.cursor.row, s.cursor.column, text, s.attr);
  if (mode == 0) {
    s.cursor.row = std::min(s.cursor.row + 1, rt::kScreenRows);
    s.cursor.column = 1;
  } else {
    s.cursor.column = std::min(s.cursor.column + written, rt::kScreenColumns + 1);
  }
}

void RtPrintAt(int row, int column, const std::string& text) {
  Session().buffer.Write(row, column, text, Session().attr);
}

void RtPrintAtCursor(const std::string& text) { RtPrintText(text, 1); }

void RtSetColours(int foreground, int background) {
  Session().attr = rt::Attribute(foreground, background);
}

void RtTextColours(int foreground, int background) {
  RtSetColours(foreground, background);
}

void RtColourSet44() { Session().attr = rt::kAttrSet44; }
void RtColourSet45() { Session().attr = rt::kAttrSet45; }
void RtColourSet46() { Session().attr = rt::kAttrSet46; }
void RtColourSet4D() { Session().attr = rt::kAttrSet4D; }
void RtExt49() { Session().attr = rt::kAttrSelected; }
void RtExt4B() { Session().attr = rt::kAttrMarkers; }
void RtExt4C() { Session().attr = rt::kAttrSearch; }

void RtDrawBox(int top, int left, int width, int height) {
  if (width < 2 || height < 2) return;
  rt::ScreenSession& s = Session();
  s.buffer.Write(top, left, "\xDA" + std::string(width - 2, '\xC4') + "\xBF", s.attr);
  for (int i = 1; i < height - 1; ++i) {
    s.buffer.Write(top + i, left, "\xB3", s.attr);
    s.buffer.Write(top + i, left + width - 1, "\xB3", s.attr);
  }
  s.buffer.Write(top + height - 1, left,
                 "\xC0" + std::string(width - 2, '\xC4') + "\xD9", s.attr);
}

void RtShadowCells(int count) {
  rt::ScreenSession& s = Session();
  s.buffer.Recolour(s.cursor.row, s.cursor.column, count, s.attr);
}

void RtExt51() { Session().kept_attr = Session().attr; }
void RtExt4E() { Session().attr = rt::kAttrShadow; }
void RtExt52() { Session().attr = Session().kept_attr; }

int RtScreenFn(int row, int column, int mode) {
  const rt::Cell cell = Session().buffer.Get(row, column);
  if (mode == 0) return cell.ch;
  if (mode == 1) return cell.attr;
  return 0;
}

void RtSaveScreen(std::string& image) { image = Session().buffer.SaveImage(); }

void RtRestoreScreen(const std::string& image) {
  Session().buffer.RestoreImage(image);
}

void RtCentreIn(int width, const std::string& text, std::string& line) {
  const int w = std::max(width, 0);
  const int length = static_cast<int>(text.size());
  const int offset = length >= w ? 0 : (w - length) / 2;
  line = std::string(static_cast<std::size_t>(offset), ' ') +
         text.substr(0, static_cast<std::size_t>(w));
  line.resize(static_cast<std::size_t>(w), ' ');
}

void RtClearScreen() {
  rt::ScreenSession& s = Session();
  // A text shown just before a clear (the transfer of control's line, say)
  // would otherwise never reach a headless dump.
  rt::Present(rt::PresentReason::kCleared);
  s.buffer.Clear(s.attr);
  s.cursor.row = 1;
  s.cursor.column = 1;
}

void RtPlaceCursor(int row, int column, int visible, int start_line,
                   int stop_line) {
  rt::ScreenSession& s = Session();
  s.cursor.row = row;
  s.cursor.column = column;
  s.cursor.visible = visible != 0;
  s.cursor.start_line = start_line;
  s.cursor.stop_line = stop_line;
}

void RtExt14(int row, int column) { RtCursorAt(row, column); }

void RtGetKey(float, float, const std::string&, float& switch_c,
              std::string& key) {
  int action = 0;
  key = rt::JobCostKey(rt::ReadKey(), action);
  switch_c = static_cast<float>(action);
}

void RtExt15(std::string& key) { key = rt::ReadKey(); }

void RtBeep() {
  rt::TheDisplay().Beep();
  rt::Present(rt::PresentReason::kUpdate);
}

void RtExt3D() { RtBeep(); }

void RtMessageLine(int mode, const std::string& text) {
  rt::ScreenSession& s = Session();
  const std::uint8_t attr = mode == 3 ? rt::kAttrWarning : s.attr;
  s.buffer.Write(rt::kScreenRows, 1, rt::Fit(text, rt::kScreenColumns), attr);
  rt::Present(rt::PresentReason::kUpdate);
}

void RtMessageWindow(int row, int hold, const std::string& text, int option,
                     int, int switch_a, int switch_b, int switch_c,
                     const std::string& default_answer,
                     const std::string& program_title, const std::string&,
                     const std::vector<std::string>&,
                     const std::string& key_enter,
                     const std::string& key_escape, std::string& answer,
                     std::string& key_answer) {
  rt::ScreenSession& s = Session();
  if (text.empty()) {
    if (switch_a == 1 || switch_c == 1) rt::RemoveMessageWindow();
    return;
  }
  rt::RemoveMessageWindow();
  const std::string enter = rt::OrDefault(key_enter, "\r");
  const std::string escape = rt::OrDefault(key_escape, "\x1b");
  const int field_width =
      std::max(1, static_cast<int>(default_answer.size()));
  const std::string& shown = text;

  // Where the text (and the answer after it) stands.
  int text_row = 0;
  int text_column = 0;
  std::uint8_t attr = s.attr;
  rt::SavedRegion under;
  if (row == rt::kScreenRows) {
    under = rt::SaveRegion(rt::kScreenRows, 1, 1, rt::kScreenColumns);
    s.buffer.Write(rt::kScreenRows, 1, rt::Fit(shown, rt::kScreenColumns), attr);
    text_row = rt::kScreenRows;
    text_column = 1;
  } else {
    std::string line = shown;
    if (option == 1) line += std::string(field_width, ' ');
    const std::vector<std::string> lines = {line};
    const rt::WindowPlace w = rt::PlaceWindow(lines, program_title, row);
    under = rt::SaveRegion(w.top, w.left, w.height, w.width);
    attr = rt::kAttrSet4D;
    rt::DrawWindow(w, lines, program_title, attr);
    text_row = w.top + 1;
    text_column = w.left + 2;
  }
  if (switch_b != 1) {
    s.under_window = std::move(under);
    s.window_up = true;
  }

  if (option == 1) {
    const int field_column = text_column + static_cast<int>(shown.size());
    const rt::CursorState cursor = s.cursor;
    std::string field = default_answer;
    bool offered = true;
    std::string key;
    for (;;) {
      s.buffer.Write(text_row, field_column, rt::Fit(field, field_width),
                     static_cast<std::uint8_t>(((attr & 0x0F) << 4) | (attr >> 4)));
      s.cursor.row = text_row;
      s.cursor.column =
          field_column + std::min(static_cast<int>(field.size()), field_width - 1);
      s.cursor.visible = true;
      key = rt::ReadKey();
      if (key == enter) {
        answer = field;
        break;
      }
      if (key == escape) {
        answer = default_answer;
        break;
      }
      if (key == "\x08") {
        if (offered) field.clear();
        else if (!field.empty()) field.pop_back();
        offered = false;
        continue;
      }
      if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32) {
        if (offered || field_width == 1) field.clear();
        offered = false;
        if (static_cast<int>(field.size()) < field_width) field += key;
        else rt::TheDisplay().Beep();
      }
    }
    key_answer = key;
    s.cursor = cursor;
    if (hold != 1) rt::RemoveMessageWindow();
    return;
  }
  if (hold == 1 || switch_c == 1) {
    rt::Present(rt::PresentReason::kUpdate);
    return;
  }
  std::string key;
  do {
    key = rt::ReadKey();
  } while (key != enter && key != escape);
  key_answer = key;
  rt::RemoveMessageWindow();
}

void RtErrorWindow(int error_code, int error_place,
                   const std::string& checked_file_name,
                   const std::string& program_title,
                   const std::string& key_enter, const std::string& key_escape,
                   std::string& key_answer) {
  std::vector<std::string> lines = {
      "Error " + std::to_string(error_code) + ": " +
          rt::RunTimeErrorText(error_code),
      "At: " + std::to_string(error_place)};
  if (!checked_file_name.empty()) lines.push_back("File: " + checked_file_name);
  lines.push_back("Program: " + program_title);
  lines.push_back("");
  lines.push_back("<Enter>=Retry     <Esc>=Exit");
  key_answer = rt::ModalWindow(lines, "RUN-TIME ERROR",
                               {rt::OrDefault(key_enter, "\r"),
                                rt::OrDefault(key_escape, "\x1b")});
}

void RtFatalFileError(int file_number, int operation, int key_number,
                      const std::string& key_buffer,
                      const std::string& file_name,
                      const std::string& program_title,
                      const std::string& status_text, int status,
                      const std::string& key_escape) {
  const std::vector<std::string> lines = {
      "File number: " + std::to_string(file_number) +
          "   Operation: " + std::to_string(operation) +
          "   Key number: " + std::to_string(key_number),
      "Key: " + rt::TrimRight(key_buffer),
      "File name: " + file_name,
      "Program: " + program_title,
      "Status " + std::to_string(status) + ": " + status_text,
      "",
      "<Esc>=Exit"};
  rt::ModalWindow(lines, "FATAL FILE ERROR", {rt::OrDefault(key_escape, "\x1b")});
}

void RtRecordStatusText(int status, std::string& text) {
  text = rt::RecordStatusText(status);
}

void RtEditKey(std::string& text) {
  if (!text.empty() && text.find_first_not_of(' ') == std::string::npos)
    text.assign(text.size(), '0');
}

void RtExt05(std::string& text) {
  auto end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
}

void RtConsoleSel(int) {}
void RtExt04(const std::string&) {}
void RtExt09(int16_t&) {}
void RtExt13() {}
void RtExt20() {}
void RtExt28() {}
void RtExt3A(const std::string&) {}
void RtExt53() {}
