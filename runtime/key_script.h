// Key scripts: the keys a headless program run reads instead of a keyboard.
//
// A script is UTF-8 text. Every character is one key, typed as it stands
// (and given as its code page 437 character), except:
//   - line ends ("\n", "\r\n", "\r") are ignored, so a script may be laid
//     out over lines; blanks and tabs are keys like any other character;
//   - "<Name>" is one named key; names are not case-sensitive:
//       Enter Esc Tab Backspace Del Ins Home End PgUp PgDn Up Down Left Right
//       F1 ... F10  Shift-Tab  Ctrl-Left Ctrl-Right Ctrl-End Ctrl-PgDn
//       Ctrl-Home Ctrl-PgUp  Alt-A ... Alt-Z  Alt-0 ... Alt-9  Space
//       Lt (a literal "<")  Gt (a literal ">")  #n (the character of code n,
//       0-255, e.g. <#233>)
//   - a "<" that does not open a known name is an error, as is a character
//     that code page 437 lacks.
// Keys come out in the extended form the run time reads: Alt+letters as
// CHR(0) + scan code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Parses `text` into `keys`. Returns false and sets `error` (with the line
// and column) when the script is malformed; `keys` is then unspecified.
bool ParseKeyScript(std::string_view text, std::vector<std::string>& keys,
                    std::string& error);

// The largest key script read, in bytes.
constexpr std::size_t kKeyScriptLimit = 1 << 20;

// Reads the key script file at `path` into `text`. Returns false and sets
// `error` when it cannot be read, is not a regular file (a directory, a
// device or a pipe), or is larger than kKeyScriptLimit.
bool ReadKeyScriptFile(const std::string& path, std::string& text, std::string& error);

// Returns the key text for a key name as written between "<" and ">", or ""
// when the name is unknown.
std::string KeyForScriptName(std::string_view name);

// The keys of one script and how far they have been read. The position is
// part of the saved screen state, so that a program started by a hand-over
// reads on where the previous one stopped.
class ScriptKeySource {
 public:
  ScriptKeySource() = default;
  explicit ScriptKeySource(std::vector<std::string> keys)
      : keys_(std::move(keys)) {}

  // Sets `key` to the next key and returns true; false when the script has
  // run out.
  bool Next(std::string& key);
  // Takes the next key and returns true when it is `key`; otherwise (also
  // when the script has run out) leaves the position as it is.
  bool TakeIf(const std::string& key);

  std::size_t position() const { return position_; }
  void set_position(std::size_t position) { position_ = position; }
  std::size_t size() const { return keys_.size(); }

 private:
  std::vector<std::string> keys_;
  std::size_t position_ = 0;
};

}  // namespace rt
