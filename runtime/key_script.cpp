#include "runtime/key_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "runtime/cp437.h"
#include "runtime/keyboard.h"
#include "runtime/utf8.h"

namespace rt {
namespace {

struct ScriptName {
  std::string_view name;
  int scan;          // extended key when above 0
  char character;    // ordinary key otherwise
};

constexpr ScriptName kScriptNames[] = {
    {"enter", 0, '\r'},          {"esc", 0, '\x1b'},
    {"tab", 0, '\t'},            {"backspace", 0, '\x08'},
    {"space", 0, ' '},           {"lt", 0, '<'},
    {"gt", 0, '>'},              {"del", scan::kDel, 0},
    {"ins", scan::kIns, 0},      {"home", scan::kHome, 0},
    {"end", scan::kEnd, 0},      {"pgup", scan::kPgUp, 0},
    {"pgdn", scan::kPgDn, 0},    {"up", scan::kUp, 0},
    {"down", scan::kDown, 0},    {"left", scan::kLeft, 0},
    {"right", scan::kRight, 0},  {"shift-tab", scan::kShiftTab, 0},
    {"ctrl-left", scan::kCtrlLeft, 0},
    {"ctrl-right", scan::kCtrlRight, 0},
    {"ctrl-end", scan::kCtrlEnd, 0},
    {"ctrl-pgdn", scan::kCtrlPgDn, 0},
    {"ctrl-home", scan::kCtrlHome, 0},
    {"ctrl-pgup", scan::kCtrlPgUp, 0},
};

std::string Lower(std::string_view s) {
  std::string out;
  for (char c : s) {
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

std::string KeyForScriptName(std::string_view name) {
  const std::string lower = Lower(name);
  for (const ScriptName& n : kScriptNames) {
    if (n.name != lower) continue;
    return n.scan > 0 ? ExtendedKey(n.scan) : std::string(1, n.character);
  }
  if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f') {
    int number = 0;
    for (std::size_t i = 1; i < lower.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(lower[i]))) return "";
      number = number * 10 + (lower[i] - '0');
    }
    if (number >= 1 && number <= 10) return ExtendedKey(scan::kF1 + number - 1);
    return "";
  }
  if (lower.size() == 5 && lower.substr(0, 4) == "alt-") {
    const int alt = AltScanCode(static_cast<unsigned char>(lower[4]));
    return alt != 0 && std::isalnum(static_cast<unsigned char>(lower[4]))
               ? ExtendedKey(alt)
               : "";
  }
  if (lower.size() >= 2 && lower.size() <= 4 && lower[0] == '#') {
    int code = 0;
    for (std::size_t i = 1; i < lower.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(lower[i]))) return "";
      code = code * 10 + (lower[i] - '0');
    }
    if (code <= 255) return std::string(1, static_cast<char>(code));
  }
  return "";
}

bool ParseKeyScript(std::string_view text, std::vector<std::string>& keys,
                    std::string& error) {
  keys.clear();
  int line = 1;
  std::size_t line_start = 0;
  auto fail = [&](std::size_t at, const std::string& what) {
    error = "key script line " + std::to_string(line) + ", column " +
            std::to_string(at - line_start + 1) + ": " + what;
    return false;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++i;
      ++line;
      line_start = i;
      continue;
    }
    if (c == '<') {
      // The name ends at the next ">" of the same line; only the text up
      // to that ">" is looked at, so a long script is read in one pass.
      const std::size_t close = text.find('>', i + 1);
      const std::string_view name =
          close == std::string_view::npos ? std::string_view() : text.substr(i + 1, close - i - 1);
      if (close == std::string_view::npos || name.find_first_of("\r\n") != std::string_view::npos) {
        return fail(i, "\"<\" without \">\" (write <Lt> for a literal \"<\")");
      }
      std::string key = KeyForScriptName(name);
      if (key.empty()) return fail(i, "unknown key <" + std::string(name) + ">");
      keys.push_back(std::move(key));
      i = close + 1;
      continue;
    }
    const std::size_t at = i;
    char32_t cp = 0;
    if (!DecodeUtf8(text, i, cp)) return fail(at, "text is not UTF-8");
    const int code = UnicodeToCp437(cp);
    if (code < 0) return fail(at, "character not in code page 437");
    keys.emplace_back(1, static_cast<char>(code));
  }
  return true;
}

bool ReadKeyScriptFile(const std::string& path, std::string& text, std::string& error) {
  // Opened without waiting, so that a pipe or a device is refused rather
  // than read until it ends.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read the key script " + path + ": " + std::strerror(errno);
    return false;
  }
  const std::string too_large =
      "the key script " + path + " is larger than " + std::to_string(kKeyScriptLimit) + " bytes";
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) error = "the key script " + path + " is not a regular file";
  if (ok && static_cast<std::size_t>(st.st_size) > kKeyScriptLimit) {
    error = too_large;
    ok = false;
  }
  text.clear();
  char buffer[65536];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read the key script " + path + ": " + std::strerror(errno);
      ok = false;
    }
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kKeyScriptLimit) {
      error = too_large;
      ok = false;
    }
  }
  ::close(fd);
  return ok;
}

bool ScriptKeySource::Next(std::string& key) {
  if (position_ >= keys_.size()) return false;
  key = keys_[position_++];
  return true;
}

bool ScriptKeySource::TakeIf(const std::string& key) {
  if (position_ >= keys_.size() || keys_[position_] != key) return false;
  ++position_;
  return true;
}

}  // namespace rt
