#include "outside/menu_area.h"

#include <ctime>

#include "runtime/rt.h"

namespace outside {

std::string ExtendedKey(int scan_code) {
  return std::string(1, '\0') + static_cast<char>(scan_code);
}

namespace {

std::string TodayText() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%m/%d/%y", &tm);
  return buf;
}

// Colour words: RtSetColours takes the foreground first, so the normal pair
// (NormalBackground, NormalForeground) is grey text on blue.
constexpr int kBlue = 1;
constexpr int kGrey = 7;
constexpr int kYellow = 14;
constexpr int kWhite = 15;
constexpr int kCyan = 3;
constexpr int kBlack = 0;

}  // namespace

void FillCommonPart(frame::JobCostCommon& c, const rt::Settings& s, const std::string& app_prefix) {
  c.NormalForeground = kBlue;
  c.NormalBackground = kGrey;
  c.AltForegroundA = kYellow;
  c.AltForegroundB = kWhite;
  c.AltForegroundC = kBlack;
  c.AltForegroundD = kCyan;
  c.Blanks = std::string(1200, ' ');
  c.CursorStopLine = 7;
  c.CursorStartLine = 6;
  c.Today = TodayText();
  c.ErrorPauseCount = 500;
  c.DriveTableOffset = kDriveTableOffset;

  c.KeyEnter = "\r";
  c.KeyEscape = "\x1b";
  c.KeyLeft = ExtendedKey(75);
  c.KeyRight = ExtendedKey(77);
  c.KeyDelete = ExtendedKey(83);
  c.KeyInsert = ExtendedKey(82);
  c.KeyFirstField = ExtendedKey(71);     // Home
  c.KeyLastField = ExtendedKey(79);      // End
  c.KeyNextGroup = ExtendedKey(81);      // PgDn
  c.KeyPreviousGroup = ExtendedKey(73);  // PgUp
  c.KeyScreen1 = ExtendedKey(120);       // Alt-1
  c.KeyScreen2 = ExtendedKey(121);       // Alt-2
  c.KeyScreen3 = ExtendedKey(122);       // Alt-3

  // The field editors' key dispatch: F1 process, F2 clear, F3-F10, the
  // arrows, Tab and Shift-Tab, Backspace; 16 is a key no keyboard sends.
  for (int i = 1; i <= 10; ++i) c.FieldKeyTable[i] = ExtendedKey(58 + i);
  c.FieldKeyTable[11] = ExtendedKey(72);
  c.FieldKeyTable[12] = ExtendedKey(80);
  c.FieldKeyTable[13] = "\t";
  c.FieldKeyTable[14] = ExtendedKey(15);
  c.FieldKeyTable[15] = "\x08";
  c.FieldKeyTable[16] = ExtendedKey(0);
  c.FieldKeyTable[17] = "";
  c.FieldKeyTable[20] = app_prefix;
  c.KeyReaderOption = "";

  c.LockDelayCount = static_cast<int16_t>(s.lock_delay_count);
  c.LockRetryLimit = static_cast<int16_t>(s.lock_retry_limit);

  for (int i = 1; i <= 100; ++i) RtRecordStatusText(i, c.StatusText[i]);
  c.StatusText[0] = s.user_right;

  // Module codes with our own first, each followed by one separator.
  std::string own = app_prefix == "IV" ? "IV" : "AR";
  std::string codes = own + " ";
  for (const auto& m : s.module_codes)
    if (m != own) codes += m + " ";
  c.ModuleCodes = codes;

  std::string current = s.current_dir;
  c.FilePath[0] = current.substr(0, 2);  // the home drive: "C:"
  c.RootPath = s.root_path;
  c.SubDir = {s.subdirs[0], s.subdirs[1], s.subdirs[2]};
  c.InitialFilesDir = s.initial_files_dir;
  c.AgingLimit1 = static_cast<float>(s.aging_limits[0]);
  c.AgingLimit2 = static_cast<float>(s.aging_limits[1]);
  c.AgingLimit3 = static_cast<float>(s.aging_limits[2]);
  c.JobLookupMode = s.job_lookup_mode;

  // The drive table: per module code its data drive, then its work drive.
  float offset = 0, segment = 0;
  RtSharedAreaAddr(offset, segment);
  for (size_t k = 0; k * 3 < codes.size(); ++k) {
    std::string code = codes.substr(k * 3, 2);
    auto it = s.modules.find(code);
    char data = it != s.modules.end() ? it->second.data_drive : 'C';
    char work = it != s.modules.end() ? it->second.work_drive : 'C';
    RtPokeByte(segment, offset + static_cast<float>(kDriveTableOffset + 2 * k), data);
    RtPokeByte(segment, offset + static_cast<float>(kDriveTableOffset + 2 * k + 1), work);
  }
}

}  // namespace outside
