// The message path of invoice entry: a text on the message line that
// stays until the user has read it.
#pragma once

namespace frame {
class Frame;
}

namespace billing {

// MessageText on row 25 from column 1, blanks to the end of the line, and
// "Press <ENTER> to continue" centred in the room after the text (right
// after it when there is no room); the warning signal; keys are read
// until KeyEnter.
void ShowMessageAndWait(frame::Frame& f);

}  // namespace billing
