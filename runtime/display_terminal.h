// The terminal backend: the cell buffer shown through ncurses (wide
// characters), code page 437 as the matching Unicode characters, DOS
// attributes as colours. Only cells that differ from what the terminal
// already shows are written.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "runtime/display.h"
#include "runtime/keyboard.h"

namespace rt {

class TerminalDisplay : public Display {
 public:
  // Drives the terminal on `in` / `out` (stdin and stdout for a program)
  // of type `term_type` (empty: $TERM).
  TerminalDisplay(std::FILE* in, std::FILE* out, std::string term_type = "");
  ~TerminalDisplay() override;

  // Starts ncurses. Returns false with `error` set when the terminal cannot
  // be used; the object must then not be used further.
  bool Start(std::string& error);

  void Present(ScreenBuffer& screen, const CursorState& cursor,
               PresentReason reason) override;
  bool ReadKey(std::string& key) override;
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
