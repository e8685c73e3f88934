#include "runtime/keyboard.h"

#include <array>
#include <utility>

#include "runtime/cp437.h"

namespace rt {
namespace {

// DOS scan codes of Alt + letter, for A to Z.
constexpr std::array<int, 26> kAltLetterScan = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct NamedKey {
  std::string_view name;
  int scan;
};

// ncurses key names and the DOS scan codes they stand for.
constexpr NamedKey kNamedKeys[] = {
    {"KEY_UP", scan::kUp},        {"KEY_DOWN", scan::kDown},
    {"KEY_LEFT", scan::kLeft},    {"KEY_RIGHT", scan::kRight},
    {"KEY_HOME", scan::kHome},    {"KEY_END", scan::kEnd},
    {"KEY_PPAGE", scan::kPgUp},   {"KEY_NPAGE", scan::kPgDn},
    {"KEY_IC", scan::kIns},       {"KEY_DC", scan::kDel},
    {"KEY_BTAB", scan::kShiftTab}, {"KEY_A1", scan::kHome},
    {"KEY_A3", scan::kPgUp},      {"KEY_C1", scan::kEnd},
    {"KEY_C3", scan::kPgDn},      {"KEY_FIND", scan::kHome},
    {"KEY_SELECT", scan::kEnd},   {"kLFT5", scan::kCtrlLeft},
    {"kRIT5", scan::kCtrlRight},  {"kEND5", scan::kCtrlEnd},
    {"kNXT5", scan::kCtrlPgDn},   {"kHOM5", scan::kCtrlHome},
    {"kPRV5", scan::kCtrlPgUp},
};

// Scan code of function key number n as ncurses counts them on xterm-like
// terminals: 1-12 plain, 13-24 with Shift, 25-36 with Ctrl, 49-60 with Alt.
// Only F1-F10 mean something to the programs; F11, F12 and the function
// keys with Shift, Ctrl or Alt (13-60) have no key text.
int FunctionKeyScan(int n) {
  if (n >= 1 && n <= 10) return scan::kF1 + n - 1;
  return 0;
}

bool IsControl(char32_t ch) { return ch < 0x20 || ch == 0x7F; }

// The control keys the programs give a meaning: Enter, Esc, Backspace, Tab.
bool IsMeaningfulControlKey(const std::string& key) {
  return key == "\r" || key == "\x1b" || key == "\x08" || key == "\t";
}

constexpr char32_t kEsc = 27;

}  // namespace

std::string ExtendedKey(int scan_code) {
  std::string key(1, '\0');
  key += static_cast<char>(scan_code);
  return key;
}

int AltScanCode(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') return kAltLetterScan[ch - 'a'];
  if (ch >= 'A' && ch <= 'Z') return kAltLetterScan[ch - 'A'];
  if (ch >= '1' && ch <= '9') return scan::kAlt1 + static_cast<int>(ch - '1');
  if (ch == '0') return scan::kAlt1 + 9;
  if (ch == '-') return 130;
  if (ch == '=') return 131;
  return 0;
}

std::string KeyForKeyName(std::string_view key_name) {
  if (key_name == "KEY_ENTER") return "\r";
  if (key_name == "KEY_BACKSPACE") return "\x08";
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == key_name) return ExtendedKey(k.scan);
  }
  constexpr std::string_view kF = "KEY_F(";
  if (key_name.substr(0, kF.size()) == kF && key_name.back() == ')') {
    int n = 0;
    for (char c : key_name.substr(kF.size(), key_name.size() - kF.size() - 1)) {
      if (c < '0' || c > '9') return "";
      n = n * 10 + (c - '0');
    }
    const int scan_code = FunctionKeyScan(n);
    if (scan_code != 0) return ExtendedKey(scan_code);
  }
  return "";
}

std::string KeyForCharacter(char32_t ch) {
  if (ch == 0x7F) return "\x08";
  const int code = UnicodeToCp437(ch);
  if (code < 0) return "";
  return std::string(1, static_cast<char>(code));
}

std::string JobCostKey(const std::string& key, int& action_key) {
  action_key = 0;
  if (key.size() != 2 || key[0] != '\0') return key;
  const int scan_code = static_cast<unsigned char>(key[1]);
  for (int i = 0; i < 26; ++i) {
    if (kAltLetterScan[i] != scan_code) continue;
    const char letter = static_cast<char>('A' + i);
    action_key = std::string_view("ACIDFLNP").find(letter) !=
                         std::string_view::npos
                     ? 1
                     : 0;
    return std::string(1, static_cast<char>(scan_code + 189));
  }
  return key;
}

TerminalInput KeyDecoder::TakeRaw(bool short_wait) {
  if (!pending_.empty()) {
    TerminalInput in = std::move(pending_.front());
    pending_.pop_front();
    return in;
  }
  return read_(short_wait);
}

void KeyDecoder::Refuse() {
  if (refused_) refused_();
}

TerminalInput KeyDecoder::Take(bool short_wait) {
  for (;;) {
    TerminalInput in = TakeRaw(short_wait);
    if (in.kind != TerminalInput::Kind::kByte) {
      if (utf8_.in_character()) {
        utf8_.Reset();
        Refuse();
      }
      return in;
    }
    switch (utf8_.Feed(static_cast<unsigned char>(in.ch))) {
      case Utf8Decoder::Step::kMore:
        continue;
      case Utf8Decoder::Step::kCharacter:
        return TerminalInput{TerminalInput::Kind::kCharacter, utf8_.character(), ""};
      case Utf8Decoder::Step::kMalformed:
        Refuse();
        if (utf8_.byte_starts_anew()) pending_.push_front(std::move(in));
        continue;
    }
  }
}

// After Esc "[": parameter bytes (0-9 ; < = > ?), intermediate bytes
// (blank to "/") and one final byte ("@" to "~"). A mouse report in its
// old form (final "M" with no parameters) carries three bytes more. What
// is no part of the sequence stays to be read as the next key.
void KeyDecoder::SkipControlSequence() {
  bool parameters = false;
  for (;;) {
    TerminalInput in = Take(true);
    if (in.kind != TerminalInput::Kind::kCharacter) {
      if (in.kind != TerminalInput::Kind::kNothing) pending_.push_front(std::move(in));
      return;
    }
    if (in.ch >= 0x20 && in.ch <= 0x3F) {
      parameters = true;
      continue;
    }
    if (in.ch < 0x40 || in.ch > 0x7E) {
      pending_.push_front(std::move(in));
      return;
    }
    if (in.ch == 'M' && !parameters)
      for (int i = 0; i < 3; ++i)
        if (Take(true).kind == TerminalInput::Kind::kNothing) break;
    return;
  }
}

std::string KeyDecoder::NextKey() {
  for (;;) {
    TerminalInput in = Take(false);
    if (in.kind == TerminalInput::Kind::kNothing) return "";
    if (in.kind == TerminalInput::Kind::kKeyName) {
      std::string key = KeyForKeyName(in.key_name);
      if (!key.empty()) return key;
      Refuse();
      continue;
    }
    if (in.kind != TerminalInput::Kind::kCharacter) continue;
    if (in.ch == kEsc) {
      TerminalInput next = Take(true);
      if (next.kind == TerminalInput::Kind::kCharacter && next.ch == '[') {
        SkipControlSequence();
        Refuse();
        continue;
      }
      if (next.kind == TerminalInput::Kind::kCharacter) {
        const int alt = AltScanCode(next.ch);
        if (alt != 0) return ExtendedKey(alt);
      }
      const std::string after = next.kind == TerminalInput::Kind::kKeyName
                                    ? KeyForKeyName(next.key_name)
                                : next.kind == TerminalInput::Kind::kCharacter
                                    ? KeyForCharacter(next.ch)
                                    : std::string();
      if (after.size() == 1 && IsControl(static_cast<unsigned char>(after[0])) &&
          after != "\x1b") {
        Refuse();
        continue;
      }
      if (next.kind != TerminalInput::Kind::kNothing) {
        pending_.push_back(std::move(next));
      }
      return "\x1b";
    }
    std::string key = KeyForCharacter(in.ch);
    if (!key.empty() && (!IsControl(in.ch) || IsMeaningfulControlKey(key))) return key;
    Refuse();
  }
}

}  // namespace rt
