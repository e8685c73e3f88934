// The terminal backend: the cell buffer shown through ncurses (wide
// characters), code page 437 as the matching Unicode characters, DOS
// attributes as colours. Only cells that differ from what the terminal
// already shows are written.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "runtime/display.h"
#include "runtime/keyboard.h"

namespace rt {

// How a cell is shown on a terminal without colours (or with NO_COLOR set):
// reverse video where the background is lighter than the foreground, bold
// for a bright foreground, underline for blue on black, so that the
// selection, the field areas and the current field stay apart.
struct MonochromeLook {
  bool reverse = false;
  bool bold = false;
  bool underline = false;
  bool operator==(const MonochromeLook&) const = default;
};
MonochromeLook MonochromeLookOf(std::uint8_t attribute);

class TerminalDisplay : public Display {
 public:
  // Drives the terminal on `in` / `out` (stdin and stdout for a program)
  // of type `term_type` (empty: $TERM).
  TerminalDisplay(std::FILE* in, std::FILE* out, std::string term_type = "");
  ~TerminalDisplay() override;

  // Starts ncurses. Returns false with `error` set, naming the terminal
  // type, when the terminal cannot be used: TERM unset or unknown, or a
  // terminal that cannot move the cursor (TERM=dumb); the object must then
  // not be used further. Without colours (or with NO_COLOR set) the cells
  // are drawn as MonochromeLookOf says.
  bool Start(std::string& error);

  void Present(ScreenBuffer& screen, const CursorState& cursor,
               PresentReason reason) override;
  bool ReadKey(std::string& key) override;
  // Decodes a key only when input is already there; a key other than
  // `key` is held for the next ReadKey.
  bool TakeWaitingKey(const std::string& key) override;
  // Esc or Ctrl+C on the screen that asks for a larger window.
  bool LeaveAsked() const override;
  void Beep() override;
  // Ends ncurses (endwin) without clearing the screen.
  void Shutdown() override;

  // How long an Esc waits for a following key before it counts as Esc
  // alone, in milliseconds.
  static constexpr int kEscWaitMs = 40;

 private:
  struct Impl;
  TerminalInput ReadInput(bool short_wait);
  void HandleResize();
  void Draw();

  std::unique_ptr<Impl> impl_;
  KeyDecoder decoder_;
};

}  // namespace rt
