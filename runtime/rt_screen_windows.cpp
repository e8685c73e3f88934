// Windows: the message line, the message window, and the error trap's and
// the fatal file error's windows.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/rt_screen.h"
#include "runtime/rt_screen_session.h"

namespace rt {
namespace {

using namespace screen_session;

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

// The key of a file error as the window shows it: without trailing blanks.
std::string TrimmedKey(std::string key) {
  RtExt05(key);
  return key;
}

}  // namespace
}  // namespace rt

using rt::screen_session::Fit;
using rt::screen_session::kAttrSet4D;
using rt::screen_session::kAttrWarning;
using rt::screen_session::Present;
using rt::screen_session::ReadKey;
using rt::screen_session::SavedRegion;
using rt::screen_session::SaveRegion;
using rt::screen_session::ScreenSession;
using rt::screen_session::Session;
using rt::screen_session::TheDisplay;

void RtMessageLine(int mode, const std::string& text) {
  ScreenSession& s = Session();
  const std::uint8_t attr = mode == 3 ? kAttrWarning : s.attr;
  s.buffer.Write(rt::kScreenRows, 1, Fit(text, rt::kScreenColumns), attr);
  Present(rt::PresentReason::kUpdate);
}

void RtMessageWindow(int row, int hold, const std::string& text, int option,
                     int, int switch_a, int switch_b, int switch_c,
                     const std::string& default_answer,
                     const std::string& program_title, const std::string&,
                     const std::vector<std::string>&,
                     const std::string& key_enter,
                     const std::string& key_escape, std::string& answer,
                     std::string& key_answer) {
  ScreenSession& s = Session();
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
  SavedRegion under;
  if (row == rt::kScreenRows) {
    under = SaveRegion(rt::kScreenRows, 1, 1, rt::kScreenColumns);
    s.buffer.Write(rt::kScreenRows, 1, Fit(shown, rt::kScreenColumns), attr);
    text_row = rt::kScreenRows;
    text_column = 1;
  } else {
    std::string line = shown;
    if (option == 1) line += std::string(field_width, ' ');
    const std::vector<std::string> lines = {line};
    const rt::WindowPlace w = rt::PlaceWindow(lines, program_title, row);
    under = SaveRegion(w.top, w.left, w.height, w.width);
    attr = kAttrSet4D;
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
      s.buffer.Write(text_row, field_column, Fit(field, field_width),
                     static_cast<std::uint8_t>(((attr & 0x0F) << 4) | (attr >> 4)));
      s.cursor.row = text_row;
      s.cursor.column =
          field_column + std::min(static_cast<int>(field.size()), field_width - 1);
      s.cursor.visible = true;
      key = ReadKey();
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
        else TheDisplay().Beep();
      }
    }
    key_answer = key;
    s.cursor = cursor;
    if (hold != 1) rt::RemoveMessageWindow();
    return;
  }
  if (hold == 1 || switch_c == 1) {
    Present(rt::PresentReason::kUpdate);
    return;
  }
  std::string key;
  do {
    key = ReadKey();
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
      "Key: " + rt::TrimmedKey(key_buffer),
      "File name: " + file_name,
      "Program: " + program_title,
      "Status " + std::to_string(status) + ": " + status_text,
      "",
      "<Esc>=Exit"};
  rt::ModalWindow(lines, "FATAL FILE ERROR", {rt::OrDefault(key_escape, "\x1b")});
}
