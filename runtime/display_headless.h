// The headless backend: no terminal at all. Keys come from a key script;
// the screen goes to text files:
//   screen_path           the screen as 25 UTF-8 lines, rewritten at every
//                         key wait and at the end;
//   screen_path + ".log"  every such screen appended, each after a line
//                         "--- screen N ---" (N counts from 1 over all the
//                         programs of one script);
//   screen_path + ".beeps" the number of beeps so far.
// An empty screen_path writes no files.
#pragma once

#include <string>

#include "runtime/display.h"
#include "runtime/key_script.h"

namespace rt {

class HeadlessDisplay : public Display {
 public:
  HeadlessDisplay(ScriptKeySource keys, std::string screen_path);

  void Present(ScreenBuffer& screen, const CursorState& cursor,
               PresentReason reason) override;
  bool ReadKey(std::string& key) override;
  // The next scripted key, taken only when it is `key`.
  bool TakeWaitingKey(const std::string& key) override { return keys_.TakeIf(key); }
  void Beep() override;
  void Shutdown() override {}

  // Carried over hand-overs in the saved screen state.
  std::size_t script_position() const { return keys_.position(); }
  void set_script_position(std::size_t p) { keys_.set_position(p); }
  long beeps() const { return beeps_; }
  void set_beeps(long beeps) { beeps_ = beeps; }
  long dumps() const { return dumps_; }
  void set_dumps(long dumps) { dumps_ = dumps; }

 private:
  void WriteDump(const ScreenBuffer& screen);

  ScriptKeySource keys_;
  std::string screen_path_;
  long beeps_ = 0;
  long dumps_ = 0;
};

}  // namespace rt
