#pragma once

#include <string>

namespace screen {

// Key-help lines: short texts of the keys a screen takes, such as
// "Enter=Select|Esc=Cancel|~U~D".
//
// In a key-help text "|" separates two items and is shown as a blank, a
// bar (B3h) and a blank; "~" and a letter stand for an arrow: "~U" up
// (18h), "~D" down (19h), "~L" left (1Bh), "~R" right (1Ah), "~H"
// left-right (1Dh), "~V" up-down (12h). "~" before any other character
// stays with that character; a "~" at the end is dropped. Every other
// character is shown as it stands.

// Sets `output` to `text` as it is shown on screen (the rules above).
void FormatKeyText(const std::string& text, std::string& output);

// Writes the key-help `text` into the footer row of the box whose top-left
// corner is at (row, column): the row above the first bottom-left corner
// (╚ or └) found below `row` in that column, between the margins left of
// the lower-right corner (╝ or ┘) found right of it on that row. The
// footer is blanked in the colours of the corner cell (bits 0-2 of its
// foreground and background) and the text, framed in blanks, is centred
// on it in those colours reversed; a text more than 2 characters wider
// than the footer is cut and enclosed in ">" and "<". An empty text only
// blanks the footer. Nothing is shown when the corners are not found or
// the footer is narrower than 1. At (25, 1) the text is instead centred
// across the whole of screen line 25.
void ShowKeyLine(int row, int column, const std::string& text);

}  // namespace screen
