// KASPEL, the text viewer: shows a text file on the 80x25 screen; the
// cursor keys, PgUp, PgDn, Home and End scroll it, Esc ends.
#include <algorithm>
#include <string>
#include <vector>

#include "runtime/rt.h"

namespace {

constexpr int kTextRows = 23;  // rows 2-24; row 1 the title, row 25 the keys

void Paint(const std::string& name, const std::vector<std::string>& lines, size_t top,
           size_t shift) {
  RtSetColours(7, 0);
  RtClearScreen();
  RtSetColours(0, 7);
  std::string title = " " + name;
  title.resize(80, ' ');
  RtPrintAt(1, 1, title);
  RtSetColours(7, 0);
  for (int r = 0; r < kTextRows && top + static_cast<size_t>(r) < lines.size(); ++r) {
    const std::string& l = lines[top + static_cast<size_t>(r)];
    std::string shown = shift < l.size() ? l.substr(shift, 80) : "";
    RtPrintAt(2 + r, 1, shown);
  }
  RtSetColours(0, 7);
  std::string keys = " \x18\x19 PgUp PgDn Home End scroll   \x1b\x1a shift   Esc end";
  keys.resize(80, ' ');
  RtPrintAt(25, 1, keys);
}

}  // namespace

int main(int argc, char** argv) {
  rt::Start("KASPEL", nullptr);
  std::string path = argc > 1 ? argv[1] : "";
  std::vector<std::string> lines;
  int err = path.empty() ? 53 : RtReadTextFile(path, lines);
  if (err != 0) lines = {"Cannot show " + path + ": " + rt::RunTimeErrorText(err)};
  for (auto& l : lines) {
    std::string out;
    for (char c : l) {
      if (c == '\t') {
        out.append(8 - out.size() % 8, ' ');
      } else if (c == '\f') {
        out += ' ';
      } else {
        out += c;
      }
    }
    l = out;
  }
  size_t top = 0, shift = 0;
  size_t last_top = lines.size() > kTextRows ? lines.size() - kTextRows : 0;
  for (;;) {
    Paint(path, lines, top, shift);
    std::string key;
    RtExt15(key);
    if (key == "\x1b") break;
    if (key.size() != 2 || key[0] != '\0') continue;
    switch (static_cast<unsigned char>(key[1])) {
      case 72: top = top > 0 ? top - 1 : 0; break;
      case 80: top = std::min(top + 1, last_top); break;
      case 73: top = top > kTextRows ? top - kTextRows : 0; break;
      case 81: top = std::min(top + kTextRows, last_top); break;
      case 71: top = 0; shift = 0; break;
      case 79: top = last_top; break;
      case 75: shift = shift >= 10 ? shift - 10 : 0; break;
      case 77: shift += 10; break;
      default: break;
    }
  }
  RtEnd();
}
