// The state behind the Rt* screen and key services: the cell buffer, the
// cursor, the colours, the display backend and the window that stands.
// Shared by the files of those services (rt_screen*.cpp); nothing else
// includes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display.h"
#include "runtime/display_headless.h"
#include "runtime/screen_buffer.h"

namespace rt::screen_session {

constexpr std::uint8_t kAttrSet4D = 0x70;
constexpr std::uint8_t kAttrWarning = 0x4F;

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
  std::function<void()> leave;
  bool window_up = false;
  SavedRegion under_window;
};

// The one session of the process.
ScreenSession& Session();
// The display; before InitScreen a headless one without keys.
Display& TheDisplay();
// Brings the display up to date with the buffer.
void Present(PresentReason reason);
// Reads one key in the extended form; when the script has run out the
// program ends.
std::string ReadKey();

SavedRegion SaveRegion(int top, int left, int height, int width);
void RestoreRegion(const SavedRegion& region);

// `text` cut or padded with blanks to `width` (none below 0).
std::string Fit(const std::string& text, int width);

}  // namespace rt::screen_session
