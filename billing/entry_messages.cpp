/*
 * Holds the program at a message: the text goes on the bottom line, the prompt after it, and
 * control returns only once the ENTER key has been read.
 */
#include "billing/entry_messages.h"

#include <algorithm>
#include <string>

#include "frame/frame.h"

namespace billing {
namespace {

const char* const kPressEnter = "Press <ENTER> to continue";

}  // namespace

void ShowMessageAndWait(frame::Frame& f) {
  const std::string message = f.MessageText.substr(0, 80);
  const int length = static_cast<int>(message.size());
  f.CursorRow = 25;
  f.CursorColumn = 1;
  f.MoveCursor();
  f.MessageText = message;
  f.ShowText();
  f.MessageText = f.BlanksToLineEnd();
  f.ShowText();
  // Half the room after the text, rounded to the nearer column.
  const int room = 80 - length - 27;
  // A text of 20 characters leaves a room of 33 and puts the prompt at column 38; one of 60 gives
  // -7 and column 61.
  const int column = length + (room >= 0 ? (room + 1) / 2 : 0) + 1;
  f.CursorColumn = static_cast<int16_t>(std::min(column, 80));
  f.MoveCursor();
  f.MessageText = kPressEnter;
  f.ShowText();
  f.PrepareWarning();
  do {
    f.GetPromptKey();
  } while (f.KeyAnswer != f.common.KeyEnter);
}

}  // namespace billing
