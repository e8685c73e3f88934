/*
 * Turns key-help text into screen characters and writes it into a box already on the screen. The
 * box is found by reading cells back, not from stored sizes, so it must be drawn before
 * ShowKeyLine runs. The current colours are left changed on return.
 */
#include "screenlib/key_line.h"

#include <algorithm>
#include <cmath>

#include "runtime/rt_screen.h"
#include "screenlib/boxes.h"

namespace screen {

namespace {

constexpr char kSingleBottomLeft = '\xC0';   // └
constexpr char kSingleBottomRight = '\xD9';  // ┘

char ArrowFor(char code) {
  switch (code) {
    case 'U': return '\x18';
    case 'D': return '\x19';
    case 'L': return '\x1B';
    case 'R': return '\x1A';
    case 'H': return '\x1D';
    case 'V': return '\x12';
    default: return '\0';
  }
}

bool IsBottomLeft(int row, int column) {
  const char ch = static_cast<char>(RtScreenFn(row, column, 0));
  return ch == box_char::kBottomLeft || ch == kSingleBottomLeft;
}

bool IsBottomRight(int row, int column) {
  const char ch = static_cast<char>(RtScreenFn(row, column, 0));
  return ch == box_char::kBottomRight || ch == kSingleBottomRight;
}

}  // namespace

void FormatKeyText(const std::string& text, std::string& output) {
  output.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '|') {
      output += " \xB3 ";
    } else if (ch == '~') {
      // The character after "~" is used up here, so a "|" in that place is shown as it stands, not
      // as a bar.
      if (++i == text.size()) break;
      const char arrow = ArrowFor(text[i]);
      if (arrow != '\0') {
        output += arrow;
      } else {
        output += '~';
        output += text[i];
      }
    } else {
      output += ch;
    }
  }
}

void ShowKeyLine(int row, int column, const std::string& text) {
  int foreground = 0, background = 0;
  GetScreenColour(row, column, foreground, background);
  const int f = foreground & 7;
  const int b = background & 7;
  RtSetColours(f, b);

  std::string keys;
  FormatKeyText(text, keys);

  if (row == 25 && column == 1) {
    std::string line;
    RtCentreIn(80, keys, line);
    RtPrintAt(25, 1, line);
    return;
  }

  // The limit is tested first, so no cell below row 25 is read.
  int bottom = row + 1;
  while (bottom <= 25 && !IsBottomLeft(bottom, column)) ++bottom;
  if (bottom > 25) return;
  int right = column + 1;
  while (right <= 80 && !IsBottomRight(bottom, right)) ++right;
  if (right > 80) return;

  const int w = right - column - 4;
  if (w < 1) return;
  const int footer = bottom - 1;
  keys = " " + keys + " ";
  RtPrintAt(footer, column + 2, std::string(static_cast<std::size_t>(w), ' '));

  RtSetColours(b, f);
  const int length = static_cast<int>(keys.size());
  // The floor matters below zero: in a footer of 15, a padded text of 18 gives -1.5, then -2 and
  // offset -1, so it is cut. Rounding toward zero would give offset 0 and no cut.
  int offset = static_cast<int>(std::floor((w - length) / 2.0)) + 1;
  if (offset < 0) {
    offset = 0;
    keys = ">" + keys.substr(0, static_cast<std::size_t>(std::max(w - 2, 0))) + "<";
  }
  // For an empty text `keys` holds two blanks, which would show as reversed cells.
  if (!text.empty()) RtPrintAt(footer, column + offset + 2, keys);
}

}  // namespace screen
