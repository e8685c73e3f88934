#pragma once

#include <string>

namespace screen {

// Framed message boxes that wait for Esc.
//
// A message is a run of lines, each ended by "~"; "~~" gives an empty line
// and text after the last "~" is not shown. So
// "Unable to open Btrieve file:~~  " + path + "~" shows a line, an empty
// line and the path indented by two blanks.

// Shows `message` in a box centred on the screen (in the message-box
// colours, with "Esc=Continue" in its footer and a shadow), beeps, and
// returns after Esc; every other key beeps again. The box is as wide as the
// longest line + 1, at least 30 columns of text; a message wider than 76
// columns or longer than 21 lines is cut to that, so the box always stays
// on the screen. A message without "~" opens a box without text rows that
// still waits for Esc. While the box is open the shared run-time data
// place 502 (the pop-up state) holds 2; the screen and that place are put
// back before the return. The current colours are left as the message-box
// colours. An empty message returns at once and touches nothing.
void ErrorBox(const std::string& message);

}  // namespace screen
