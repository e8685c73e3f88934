#pragma once

#include <string>

namespace forms {

// One-line editors of the print screens. Each edits in place, shows the
// field in the swapped colours of the screen cell where it stands while it
// is edited, and ends with an exit code of forms::exit_code (edit_keys.h):
// 255 Enter, 1 Esc, 2 up or left, 3 down or right, 12-20 F2-F10 (the text
// editor in modes "@" and "" only), 100 + n the n-th extra exit key.
// Refused keys beep; the editors report no errors.

// The character that marks an empty position while a field is edited.
constexpr char kEmptyCell = '\xB1';  // ▒

// The text editor. `width` columns are shown of `length` characters; a
// negative length means the same length and the field ends with 255 as
// soon as its last position is typed. A field narrower than its length
// scrolls and is shown from column - 2 between arrows and bars (║ while
// inserting).
// Type 7: digits and blanks only, the result zero-filled to the length, an
// empty field all zeros; type 8: the same, an empty field stays blank; any
// other type takes every character.
// Mode "!": F2-F10 are not exit keys; "@": they end the field with 12-20;
// "": they return at once with 12-20, keep the edit state and set the mode
// to "+"; "+": editing resumes from the kept state.
// `entered_length` is the position of the first empty cell - 1 (-1 when
// none is empty). `empty_text` stands in place of an empty field after it.
void FieldEntry(int row, int column, int width, int length, int type, const std::string& initial,
                std::string& result, int& entered_length, int help_context, int& exit_code, std::string& mode,
                const std::string& empty_text);

// The number editor through a "#" mask (a mask of screen::FormatNumber).
// Digits of the integer part enter from the right, those of the fraction
// part from the left; "-" and "+" set and clear the sign; "." moves to the
// fraction. An empty mask returns at once with 255 and the result
// unchanged.
void NumberEntry(int row, int column, const std::string& mask, double initial, double& result, int& exit_code,
                 int help_context);

// value := the value of the characters "-.1234567890" of `text` in their
// order (as the run time reads a number), 0 when there are none.
void ParseNumber(const std::string& text, double& value);

// The numeric value of `text` without its sign, in decimal, zero-filled on
// the left to n characters (the last n when longer).
std::string ZeroFill(const std::string& text, int n);

}  // namespace forms
