/*
 * Draws framed boxes row by row at the cursor, then shades the cells to the left of and below
 * them. PrintRow advances the caller's row, so DrawFrameBox always knows the next free row, and
 * the shadow relies on where that count ends.
 */
#include "screenlib/boxes.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/rt_screen.h"

namespace screen {

namespace {

// A row of the box: `first`, width - 2 times `fill`, `last`.
std::string BoxRow(char first, char fill, char last, int width) {
  // A width below 2 still gives both end characters.
  return first + std::string(static_cast<std::size_t>(std::max(width - 2, 0)), fill) + last;
}

}  // namespace

void PrintRow(int& row, int column, const std::string& text) {
  RtCursorAt(row, column);
  RtPrintText(text, 1);
  ++row;
}

void GetScreenColour(int row, int column, int& foreground, int& background) {
  const int attribute = RtScreenFn(row, column, 1);
  // The low four bits are the foreground: 0x1F gives 15 on 1.
  foreground = attribute & 0x0F;
  background = (attribute >> 4) & 0x0F;
}

// The signs are switches, the position being the absolute value: a negative left gives the title a
// row of its own, and a negative top asks for the extra bottom row even without a title.
void DrawFrameBox(int top, int left, int inner_rows, int width, const std::string& title) {
  using namespace box_char;
  const int c = std::abs(left);
  int r = std::abs(top);

  std::string border = BoxRow(kTopLeft, kHorizontal, kTopRight, width);
  if (left > 0 && !title.empty() && border.size() > 2) {
    // Cut so the corners survive: at width 10, "Customers" becomes " Custome".
    const std::string marked = (" " + title + " ").substr(0, border.size() - 2);
    border.replace(1, marked.size(), marked);
  }
  PrintRow(r, c, border);

  if (left < 0 && !title.empty()) {
    std::string line;
    RtCentreIn(width, title, line);
    if (!line.empty()) {
      line.front() = kVertical;
      line.back() = kVertical;
    }
    PrintRow(r, c, line);
    PrintRow(r, c, BoxRow(kJoinLeft, kHorizontal, kJoinRight, width));
  }

  const std::string inner = BoxRow(kVertical, ' ', kVertical, width);
  for (int i = 0; i < inner_rows; ++i) PrintRow(r, c, inner);

  if (left > 0 && (!title.empty() || top < 0)) {
    PrintRow(r, c, BoxRow(kJoinLeft, kHorizontal, kJoinRight, width));
    PrintRow(r, c, inner);
  }

  PrintRow(r, c, BoxRow(kBottomLeft, kHorizontal, kBottomRight, width));

  RtExt51();
  RtExt4E();
  // A box in column 1 has no room for a shadow on its left.
  const int s = c > 1 ? 1 : 0;
  if (s == 1) {
    for (int row = std::abs(top) + 1; row < r; ++row) {
      RtCursorAt(row, c - 1);
      RtShadowCells(1);
    }
  }
  // r is now the row below the box; past row 24 this part is left out.
  if (r <= 24) {
    RtCursorAt(r, c - s);
    RtShadowCells(width + s - 1);
  }
  RtExt52();
}

}  // namespace screen
