// KASPEL, the text viewer: shows a text file on the 80x25 screen; the
// cursor keys, PgUp, PgDn, Home and End scroll it, Esc ends. It keeps only
// where each line starts and reads the lines it shows, so that a print
// run's output of any size is viewed in little memory.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/rt.h"

namespace {

constexpr int kTextRows = 23;  // rows 2-24; row 1 the title, row 25 the keys
constexpr int kViewFile = 1;   // the file read in blocks
constexpr int kSizeFile = 2;   // the same file in single bytes, for its size
constexpr int kBlock = 16384;

// The viewed file: its size, where each line starts and the block last
// read.
struct Text {
  int64_t size = 0;
  std::vector<int64_t> starts;
  long block = 0;  // 1-based; 0 none
  std::string bytes;

  // The byte at `at` (0-based, below size).
  char At(int64_t at) {
    const long wanted = static_cast<long>(at / kBlock) + 1;
    if (wanted != block && RtGetRecord(kViewFile, wanted, bytes) == 0) block = wanted;
    return bytes[static_cast<size_t>(at % kBlock)];
  }
  size_t Lines() const { return starts.size(); }
  // Line `n` (0-based) without its line end, tabs expanded and page
  // breaks shown as blanks.
  std::string Line(size_t n) {
    const int64_t from = starts[n];
    int64_t to = n + 1 < starts.size() ? starts[n + 1] : size;
    std::string raw;
    for (int64_t at = from; at < to; ++at) raw += At(at);
    if (!raw.empty() && raw.back() == '\n') raw.pop_back();
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (!raw.empty() && raw.back() == '\x1a') raw.pop_back();
    std::string out;
    for (char c : raw) {
      if (c == '\t') {
        out.append(8 - out.size() % 8, ' ');
      } else if (c == '\f') {
        out += ' ';
      } else {
        out += c;
      }
    }
    return out;
  }
};

// Opens `path` and finds its lines; 0 or the run-time error number.
int OpenText(const std::string& path, Text& text) {
  if (path.empty()) return 53;
  int16_t exists = 1;
  RtFileExists(path, exists);
  if (exists != 0) return 53;
  long size = 0;
  int err = RtOpenRandom(kSizeFile, path, 1);
  if (err == 0) err = RtRandomRecordCount(kSizeFile, size);
  RtCloseRandom(kSizeFile);
  if (err == 0) err = RtOpenRandom(kViewFile, path, kBlock);
  if (err != 0) return err;
  text.size = size;
  if (size > 0) text.starts.push_back(0);
  for (int64_t at = 0; at < size; ++at)
    if (text.At(at) == '\n' && at + 1 < size) text.starts.push_back(at + 1);
  return 0;
}

void Paint(const std::string& name, const std::vector<std::string>& shown, size_t shift) {
  RtSetColours(7, 0);
  RtClearScreen();
  RtSetColours(0, 7);
  std::string title = " " + name;
  title.resize(80, ' ');
  RtPrintAt(1, 1, title);
  RtSetColours(7, 0);
  for (size_t r = 0; r < shown.size(); ++r)
    RtPrintAt(2 + static_cast<int>(r), 1, shift < shown[r].size() ? shown[r].substr(shift, 80) : "");
  RtSetColours(0, 7);
  std::string keys = " \x18\x19 PgUp PgDn Home End scroll   \x1b\x1a shift   Esc end";
  keys.resize(80, ' ');
  RtPrintAt(25, 1, keys);
}

}  // namespace

int main(int argc, char** argv) {
  rt::Start("KASPEL", nullptr);
  std::string path = argc > 1 ? argv[1] : "";
  Text text;
  const int err = OpenText(path, text);
  const std::string failure = err != 0 ? "Cannot show " + path + ": " + rt::RunTimeErrorText(err) : "";
  const size_t lines = err != 0 ? 1 : text.Lines();
  size_t top = 0, shift = 0;
  size_t last_top = lines > kTextRows ? lines - kTextRows : 0;
  for (;;) {
    std::vector<std::string> shown;
    for (size_t n = top; n < lines && n < top + kTextRows; ++n) shown.push_back(err != 0 ? failure : text.Line(n));
    Paint(path, shown, shift);
    std::string key;
    RtExt15(key);
    if (key == "\x1b") break;
    if (key.size() != 2 || key[0] != '\0') continue;
    switch (static_cast<unsigned char>(key[1])) {
      case 72: top = top > 0 ? top - 1 : 0; break;
      case 80: top = std::min(top + 1, last_top); break;
      case 73: top = top > kTextRows ? top - kTextRows : 0; break;
      case 81: top = std::min(top + kTextRows, last_top); break;
      case 71: top = 0; shift = 0; break;
      case 79: top = last_top; break;
      case 75: shift = shift >= 10 ? shift - 10 : 0; break;
      case 77: shift += 10; break;
      default: break;
    }
  }
  if (err == 0) RtCloseRandom(kViewFile);
  RtEnd();
}
