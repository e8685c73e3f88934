#include "screenlib/message_box.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/rt.h"
#include "screenlib/boxes.h"
#include "screenlib/key_line.h"

namespace screen {

namespace {

constexpr int kPopUpStatePlace = 502;
constexpr int kPopUpMessageBox = 2;
constexpr int kMinTextWidth = 30;
// Widest and tallest text that keeps the box (text width + 3 columns, lines
// + 4 rows) on the 80 x 25 screen wherever the centring puts it.
constexpr int kMaxTextWidth = 76;
constexpr int kMaxLines = 21;

// `twice` / 2 as a whole number, a half going to the even neighbour (the
// run time's conversion of a real to an integer).
int HalfToWhole(int twice) {
  const int low = twice >= 0 ? twice / 2 : -((-twice + 1) / 2);
  if (twice % 2 == 0) return low;
  return low % 2 == 0 ? low : low + 1;
}

std::vector<std::string> MessageLines(const std::string& message) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = message.find('~'); end != std::string::npos;
       end = message.find('~', start)) {
    lines.push_back(message.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

void ErrorBox(const std::string& message) {
  if (message.empty()) return;

  int16_t held_state = 0;
  RtSharedGetInt(kPopUpStatePlace, held_state);
  RtSharedPutInt(kPopUpStatePlace, kPopUpMessageBox);
  std::string saved_screen;
  RtSaveScreen(saved_screen);

  std::vector<std::string> lines = MessageLines(message);
  if (lines.size() > kMaxLines) lines.resize(kMaxLines);
  const int n = static_cast<int>(lines.size());
  int w = kMinTextWidth;
  for (const std::string& line : lines) w = std::max(w, static_cast<int>(line.size()) + 1);
  w = std::min(w, kMaxTextWidth);

  const int t = 14 - HalfToWhole(n + 5);
  const int c = 39 - HalfToWhole(w);

  RtColourSet4D();
  DrawFrameBox(-t, c, n, w + 3, "");
  ShowKeyLine(t, c, "Esc=Continue");

  RtColourSet4D();
  int row = t + 1;
  for (std::string line : lines) {
    line.resize(static_cast<std::size_t>(w), ' ');
    PrintRow(row, c + 2, line);
  }

  RtBeep();
  std::string key;
  RtExt15(key);
  while (key != "\x1b") {
    RtBeep();
    RtExt15(key);
  }

  RtRestoreScreen(saved_screen);
  RtSharedPutInt(kPopUpStatePlace, held_state);
}

}  // namespace screen
