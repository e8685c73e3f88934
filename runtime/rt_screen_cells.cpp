// Cells and cursor: output position, texts, colours, boxes, shadows, the
// cells read back and the screen saved and put back.
#include <algorithm>
#include <cstdint>
#include <string>

#include "runtime/rt_screen.h"
#include "runtime/rt_screen_session.h"

namespace {

constexpr std::uint8_t kAttrSet44 = 0x17;
constexpr std::uint8_t kAttrSet45 = 0x1F;
constexpr std::uint8_t kAttrSet46 = 0x4F;
constexpr std::uint8_t kAttrSelected = 0x1F;
constexpr std::uint8_t kAttrMarkers = 0x1E;
constexpr std::uint8_t kAttrSearch = 0x4E;
constexpr std::uint8_t kAttrShadow = 0x08;

std::uint8_t Attribute(int foreground, int background) {
  return static_cast<std::uint8_t>(((background & 7) << 4) | (foreground & 15));
}

}  // namespace

using rt::screen_session::kAttrSet4D;
using rt::screen_session::Present;
using rt::screen_session::ScreenSession;
using rt::screen_session::Session;

void RtCursorAt(int row, int column) {
  Session().cursor.row = row;
  Session().cursor.column = column;
}

void RtPrintText(const std::string& text, int mode) {
  if (text.empty()) return;
  ScreenSession& s = Session();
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
  Session().attr = Attribute(foreground, background);
}

void RtTextColours(int foreground, int background) {
  RtSetColours(foreground, background);
}

void RtColourSet44() { Session().attr = kAttrSet44; }
void RtColourSet45() { Session().attr = kAttrSet45; }
void RtColourSet46() { Session().attr = kAttrSet46; }
void RtColourSet4D() { Session().attr = kAttrSet4D; }
void RtExt49() { Session().attr = kAttrSelected; }
void RtExt4B() { Session().attr = kAttrMarkers; }
void RtExt4C() { Session().attr = kAttrSearch; }

void RtDrawBox(int top, int left, int width, int height) {
  if (width < 2 || height < 2) return;
  ScreenSession& s = Session();
  s.buffer.Write(top, left, "\xDA" + std::string(width - 2, '\xC4') + "\xBF", s.attr);
  for (int i = 1; i < height - 1; ++i) {
    s.buffer.Write(top + i, left, "\xB3", s.attr);
    s.buffer.Write(top + i, left + width - 1, "\xB3", s.attr);
  }
  s.buffer.Write(top + height - 1, left,
                 "\xC0" + std::string(width - 2, '\xC4') + "\xD9", s.attr);
}

void RtShadowCells(int count) {
  ScreenSession& s = Session();
  s.buffer.Recolour(s.cursor.row, s.cursor.column, count, s.attr);
}

void RtExt51() { Session().kept_attr = Session().attr; }
void RtExt4E() { Session().attr = kAttrShadow; }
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
  ScreenSession& s = Session();
  // A text shown just before a clear (the transfer of control's line, say)
  // would otherwise never reach a headless dump.
  Present(rt::PresentReason::kCleared);
  s.buffer.Clear(s.attr);
  s.cursor.row = 1;
  s.cursor.column = 1;
}

void RtPlaceCursor(int row, int column, int visible, int start_line,
                   int stop_line) {
  ScreenSession& s = Session();
  s.cursor.row = row;
  s.cursor.column = column;
  s.cursor.visible = visible != 0;
  s.cursor.start_line = start_line;
  s.cursor.stop_line = stop_line;
}

void RtExt14(int row, int column) { RtCursorAt(row, column); }
