#include "formslib/edit_keys.h"

#include <cctype>
#include <string_view>

#include "runtime/rt.h"

namespace forms {

namespace {

constexpr char kExitKeyPad = '\xFF';
constexpr std::size_t kExitKeyWidth = 3;

std::string& ExitKeyList() {
  static std::string list;
  return list;
}

std::string PaddedExitKey(const std::string& key) {
  std::string entry = key.substr(0, kExitKeyWidth);
  entry.resize(kExitKeyWidth, kExitKeyPad);
  return entry;
}

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

int SharedByte(int place, int v) {
  if (v < 0) {
    std::string text;
    RtSharedGetText(place, 1, text);
    return static_cast<unsigned char>(text[0]);
  }
  if (v <= 255) RtSharedPutText(place, 1, std::string(1, static_cast<char>(v)));
  return v;
}

}  // namespace

int ScanCode(const std::string& key) {
  return key.size() == 2 && key[0] == '\0' ? static_cast<unsigned char>(key[1]) : 0;
}

int StandardExit(const std::string& key) {
  if (key == "\x1b") return exit_code::kEsc;
  if (key == "\r") return exit_code::kEnter;
  switch (ScanCode(key)) {
    case scan::kUp:
    case scan::kLeft:
      return exit_code::kBack;
    case scan::kDown:
    case scan::kRight:
      return exit_code::kForward;
    default:
      return 0;
  }
}

void AddExitKey(const std::string& key) {
  if (key.empty()) {
    ExitKeyList().clear();
  } else {
    ExitKeyList() += PaddedExitKey(key);
  }
}

void DropExitKeys(int n) {
  std::string& list = ExitKeyList();
  const std::size_t drop = n <= 0 ? 0 : static_cast<std::size_t>(n) * kExitKeyWidth;
  list.resize(drop >= list.size() ? 0 : list.size() - drop);
}

void ExitKeyIndex(const std::string& key, int& index) {
  index = 0;
  const std::string entry = PaddedExitKey(key);
  const std::string& list = ExitKeyList();
  for (std::size_t at = 0; at + kExitKeyWidth <= list.size(); at += kExitKeyWidth) {
    if (std::string_view(list).substr(at, kExitKeyWidth) == entry) {
      index = static_cast<int>(at / kExitKeyWidth) + 1;
      return;
    }
  }
}

void SameInitial(const std::string& a, const std::string& b, int& result) {
  const bool same = a.empty() || b.empty() ? a.empty() == b.empty() : Upper(a[0]) == Upper(b[0]);
  result = same ? -1 : 0;
}

void AltKeyChar(std::string& key, int& found) {
  static constexpr struct {
    int first_scan;
    std::string_view chars;
  } kRows[] = {{16, "QWERTYUIOP"}, {30, "ASDFGHJKL"}, {44, "ZXCVBNM"}, {120, "1234567890"}};
  found = 0;
  const int code = ScanCode(key);
  for (const auto& row : kRows) {
    if (code >= row.first_scan && code < row.first_scan + static_cast<int>(row.chars.size())) {
      key = std::string(1, row.chars[static_cast<std::size_t>(code - row.first_scan)]);
      found = 1;
      return;
    }
  }
}

void ShowHelp(int topic) {
  RtSetHelpContext(topic);
  RtShowHelp();
}

int SharedByte449(int v) { return SharedByte(449, v); }
int SharedByte450(int v) { return SharedByte(450, v); }

int ExitCodeOf(const std::string& key) {
  int extra = 0;
  ExitKeyIndex(key, extra);
  return extra > 0 ? exit_code::kExtraKey + extra : StandardExit(key);
}

int ReadEditorKey(std::string& key) {
  RtExt15(key);
  return ExitCodeOf(key);
}

}  // namespace forms
