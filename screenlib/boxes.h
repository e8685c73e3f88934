#pragma once

#include <string>

namespace screen {

// Double-line boxes of the shared screen library, and the two small cell
// routines the boxes and key lines stand on.
//
// Rows count 1-25 and columns 1-80; characters are code page 437 bytes.

// The code page 437 characters of a double-line box.
namespace box_char {
constexpr char kTopLeft = '\xC9';      // ╔
constexpr char kTopRight = '\xBB';     // ╗
constexpr char kBottomLeft = '\xC8';   // ╚
constexpr char kBottomRight = '\xBC';  // ╝
constexpr char kHorizontal = '\xCD';   // ═
constexpr char kVertical = '\xBA';     // ║
constexpr char kJoinLeft = '\xCC';     // ╠  starts a title or footer separator
constexpr char kJoinRight = '\xB9';    // ╣  ends it
}  // namespace box_char

// Draws a double-line box of `width` columns (the frame counted) with
// `inner_rows` empty rows, its top-left corner at (|top|, |left|), in the
// colours the caller has set. The signs choose the parts:
// - left > 0 and a title: " title " stands in the top border from its
//   second character (cut so that the corners stay), and a footer row
//   under a separator follows the inner rows (the key line goes there);
// - left > 0, top < 0 and no title: the same footer, no title;
// - left < 0 and a title: the title centred in a row of its own under the
//   top border, then a separator; no footer.
// A shadow (the run time's shadow cells) falls one column to the left of
// the box, when the box does not start in column 1, and one row below it,
// when that row is 24 or above.
void DrawFrameBox(int top, int left, int inner_rows, int width, const std::string& title);

// Writes `text` at (row, column) through the output position, then moves
// the caller's `row` on by one.
void PrintRow(int& row, int column, const std::string& text);

// The colours of the screen cell at (row, column): foreground = attribute
// bits 0-3, background = attribute bits 4-7.
void GetScreenColour(int row, int column, int& foreground, int& background);

}  // namespace screen
