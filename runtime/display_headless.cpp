#include "runtime/display_headless.h"
#include "runtime/text.h"

#include <fstream>

namespace rt {

HeadlessDisplay::HeadlessDisplay(ScriptKeySource keys, std::string screen_path)
    : keys_(std::move(keys)), screen_path_(std::move(screen_path)) {}

void HeadlessDisplay::Present(ScreenBuffer& screen, const CursorState&,
                              PresentReason reason) {
  screen.TakeDamage();
  if (reason == PresentReason::kUpdate) return;
  if (reason == PresentReason::kCleared) {
    bool blank = true;
    for (int row = 1; row <= 25 && blank; ++row)
      blank = rt::IsBlank(screen.RowText(row));
    if (blank) return;
  }
  WriteDump(screen);
}

bool HeadlessDisplay::ReadKey(std::string& key) { return keys_.Next(key); }

void HeadlessDisplay::Beep() {
  ++beeps_;
  if (screen_path_.empty()) return;
  std::ofstream(screen_path_ + ".beeps", std::ios::trunc) << beeps_ << "\n";
}

void HeadlessDisplay::WriteDump(const ScreenBuffer& screen) {
  if (screen_path_.empty()) return;
  const std::string text = screen.DumpText();
  std::ofstream(screen_path_, std::ios::binary | std::ios::trunc) << text;
  ++dumps_;
  std::ofstream(screen_path_ + ".log", std::ios::binary | std::ios::app)
      << "--- screen " << dumps_ << " ---\n"
      << text;
  std::ofstream(screen_path_ + ".beeps", std::ios::trunc) << beeps_ << "\n";
}

}  // namespace rt
