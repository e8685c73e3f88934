// Bytes written to the terminal when one character of a field changes: the
// cost of typing into a field on a slow line.
#include <benchmark/benchmark.h>

#include "runtime/display_terminal.h"
#include "runtime/display_test_terminal.h"

namespace rt {
namespace {

// Types into a field on row 10: one character changes per step. With
// `cursor_follows` the cursor moves on with the typing, as in a field
// editor; without it the cursor stays at (24, 1) and every change costs
// a move there and back.
void TypeIntoField(benchmark::State& state, bool cursor_follows) {
  TestTerminal terminal;
  TerminalDisplay display(terminal.in(), terminal.out(), "xterm-256color");
  std::string error;
  if (!terminal.ok() || !display.Start(error)) {
    state.SkipWithError("no terminal");
    return;
  }
  ScreenBuffer screen;
  screen.Clear(0x17);
  for (int row = 3; row <= 22; ++row) {
    screen.Write(row, 2, "FIELD LABEL " + std::to_string(row) + ":", 0x1F);
    screen.Write(row, 20, std::string(30, '_'), 0x70);
  }
  CursorState cursor{24, 1, true, 6, 7};
  display.Present(screen, cursor, PresentReason::kUpdate);

  std::size_t bytes = 0;
  std::size_t changes = 0;
  int column = 20;
  for (auto _ : state) {
    const std::size_t before = terminal.OutputSize();
    screen.Write(10, column, (changes / 30) % 2 ? "A" : "B", 0x70);
    if (cursor_follows) {
      cursor.row = 10;
      cursor.column = column + 1;
    }
    display.Present(screen, cursor, PresentReason::kUpdate);
    bytes += terminal.OutputSize() - before;
    ++changes;
    column = column == 49 ? 20 : column + 1;
  }
  state.counters["bytes_per_change"] =
      static_cast<double>(bytes) / static_cast<double>(changes);
}

void BM_BytesPerFieldCharacter(benchmark::State& state) {
  TypeIntoField(state, true);
}
BENCHMARK(BM_BytesPerFieldCharacter);

void BM_BytesPerCharacterAwayFromCursor(benchmark::State& state) {
  TypeIntoField(state, false);
}
BENCHMARK(BM_BytesPerCharacterAwayFromCursor);

}  // namespace
}  // namespace rt

BENCHMARK_MAIN();
