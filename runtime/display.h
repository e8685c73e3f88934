// The two backends of the one screen: the terminal (ncurses) and the
// headless dump used by tests. A backend shows the cell buffer and delivers
// keys; it never decides what is on the screen.
#pragma once

#include <string>

#include "runtime/screen_buffer.h"

namespace rt {

// Where the cursor stands and how it looks (rows and columns from 1).
struct CursorState {
  int row = 1;
  int column = 1;
  bool visible = true;
  int start_line = 6;  // scan lines of the cursor block, 0-7 on a DOS screen
  int stop_line = 7;
};

enum class PresentReason {
  kUpdate,   // something worth showing now (a message, a wait line)
  kKeyWait,  // a key is about to be read
  kEnd,      // the program ends or hands over
  kCleared,  // the screen is about to be cleared: what it showed is kept
};

class Display {
 public:
  virtual ~Display() = default;

  // Shows what changed in `screen` (taking its damage) and the cursor.
  virtual void Present(ScreenBuffer& screen, const CursorState& cursor,
                       PresentReason reason) = 0;

  // Reads the next key as a DOS key text in the extended form (Alt+letters
  // as CHR(0) + scan code). Returns false when there is no further key: the
  // key script has run out, or the terminal's input has ended.
  virtual bool ReadKey(std::string& key) = 0;

  // True once ReadKey gave no key because the user asked to leave (Esc or
  // Ctrl+C on a screen that cannot show the program).
  virtual bool LeaveAsked() const { return false; }

  // Never waits: when a key is waiting and it is `key`, takes it and
  // returns true; any other waiting key stays for ReadKey.
  virtual bool TakeWaitingKey(const std::string& key) = 0;

  // The warning signal.
  virtual void Beep() = 0;

  // Leaves the terminal usable for the next program; the screen stays as
  // it is. No other call follows.
  virtual void Shutdown() = 0;
};

}  // namespace rt
