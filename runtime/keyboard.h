// Keys as the programs see them: DOS key texts. An ordinary key is one code
// page 437 character (Enter "\r", Esc "\x1b", Backspace "\x08", Tab "\t");
// an extended key is CHR(0) followed by its scan code (F1 = CHR(0)+CHR(59),
// Up = CHR(0)+CHR(72), Alt+A = CHR(0)+CHR(30) ...).
//
// Terminal input is decoded here, once: the terminal backend hands over what
// ncurses read (characters and the names of the function keys it decoded)
// and gets back DOS key texts.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/utf8.h"

namespace rt {

// Scan codes of the extended keys the suite uses.
namespace scan {
constexpr int kShiftTab = 15;
constexpr int kF1 = 59;  // F1-F10 are 59-68
constexpr int kHome = 71;
constexpr int kUp = 72;
constexpr int kPgUp = 73;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kEnd = 79;
constexpr int kDown = 80;
constexpr int kPgDn = 81;
constexpr int kIns = 82;
constexpr int kDel = 83;
constexpr int kCtrlLeft = 115;
constexpr int kCtrlRight = 116;
constexpr int kCtrlEnd = 117;
constexpr int kCtrlPgDn = 118;
constexpr int kCtrlHome = 119;
constexpr int kAlt1 = 120;  // Alt+1 ... Alt+9, Alt+0 are 120-129
constexpr int kCtrlPgUp = 132;
}  // namespace scan

// Returns the extended key text CHR(0) + CHR(scan_code).
std::string ExtendedKey(int scan_code);

// Returns the DOS scan code of Alt + `ch` (a letter of either case, a digit,
// "-" or "="), or 0 when `ch` has no Alt key.
int AltScanCode(char32_t ch);

// Returns the DOS key text of a function key that ncurses decoded, given by
// its ncurses key name ("KEY_UP", "KEY_F(2)", "kLFT5" ...), or "" for a key
// the suite does not know.
std::string KeyForKeyName(std::string_view key_name);

// Returns the DOS key text of a typed character: its code page 437 byte
// (DEL, as many terminals send for Backspace, becomes "\x08"), or "" when
// code page 437 has no such character.
std::string KeyForCharacter(char32_t ch);

// The job-cost key reader's form of a key: an extended Alt+letter key
// becomes the single character of code (scan code + 189): Alt+A = 219 ...
// Alt+Z = 233, the zoom key. Every other key is returned unchanged.
// `action_key` becomes 1 for the action keys Alt+A, C, I, D, F, L, N, P and
// 0 for every other key.
std::string JobCostKey(const std::string& key, int& action_key);

// One thing the terminal delivered.
struct TerminalInput {
  enum class Kind { kCharacter, kKeyName, kNothing, kByte };
  Kind kind = Kind::kNothing;
  char32_t ch = 0;        // kCharacter; kByte: one byte of UTF-8 text
  std::string key_name;   // kKeyName
};

// Turns terminal input into DOS key texts, applying the Esc-prefix rule:
// Esc followed at once by a key that has an Alt form is that Alt key; an Esc
// that nothing follows within the short wait is Esc. Esc followed at once by
// a control character (Alt+Enter, Alt+Backspace ...) is a key with no
// meaning. Anything else after an Esc is kept and decoded as the next key.
//
// Esc "[" opens a control sequence the terminal sent itself (a key its
// description lacks, a mouse or focus report, the marks around pasted
// text): the whole sequence is read and refused as one unknown key, never
// taken for Esc; pasted text between the marks arrives as typed keys.
//
// Only keys that mean something reach the programs: bytes that are not
// UTF-8, characters code page 437 lacks, control characters other than
// Enter, Esc, Backspace and Tab (Ctrl+C, Ctrl+@ ...), and function keys the
// suite does not know (F11, F12, Shift+F1 ...) are dropped, each with a
// call of `refused` (the warning beep). The keys after them arrive as typed.
class KeyDecoder {
 public:
  // `read(short_wait)` returns the next input; with short_wait it returns
  // kNothing when no input arrives within the Esc delay, without it it
  // waits for input and returns kNothing only when the input has ended.
  using Reader = std::function<TerminalInput(bool short_wait)>;

  explicit KeyDecoder(Reader read, std::function<void()> refused = {})
      : read_(std::move(read)), refused_(std::move(refused)) {}

  // Returns the next key; input with no DOS key is skipped. Returns ""
  // when the input has ended.
  std::string NextKey();

 private:
  TerminalInput Take(bool short_wait);
  TerminalInput TakeRaw(bool short_wait);
  void Refuse();
  void SkipControlSequence();

  Reader read_;
  std::function<void()> refused_;
  std::deque<TerminalInput> pending_;
  Utf8Decoder utf8_;
};

}  // namespace rt
