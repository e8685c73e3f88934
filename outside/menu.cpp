#include "outside/menu.h"

#include <algorithm>

#include "outside/menu_area.h"
#include "recman/status_codes.h"
#include "runtime/failure_log.h"
#include "runtime/rt.h"
#include "runtime/settings.h"

namespace outside {
namespace {

constexpr int kFirstRow = 5;

void Centre(int row, const std::string& text) {
  int col = text.size() >= 80 ? 1 : static_cast<int>((80 - text.size()) / 2) + 1;
  RtPrintAt(row, col, text);
}

void Paint(const MenuDefinition& menu, size_t current) {
  RtSetColours(7, 1);
  RtClearScreen();
  RtSetColours(15, 1);
  Centre(1, menu.title);
  RtSetColours(7, 1);
  // The box is 50 wide, or as wide as its longest entry and a blank after
  // it: an entry is never cut at the frame.
  std::vector<std::string> lines;
  size_t width = 50;
  for (size_t i = 0; i < menu.entries.size(); ++i) {
    lines.push_back(" " + std::to_string(i + 1) + ". " + menu.entries[i].label);
    width = std::max(width, lines.back().size() + 3);
  }
  const int left = (80 - static_cast<int>(width)) / 2 + 1;
  RtDrawBox(kFirstRow - 1, left, static_cast<int>(width), static_cast<int>(menu.entries.size()) + 2);
  for (size_t i = 0; i < menu.entries.size(); ++i) {
    std::string& line = lines[i];
    line.resize(width - 2, ' ');
    if (i == current) {
      RtSetColours(1, 7);
    } else {
      RtSetColours(7, 1);
    }
    RtPrintAt(kFirstRow + static_cast<int>(i), left + 1, line);
  }
  RtSetColours(7, 1);
  Centre(23, "Up/Down or 1-" + std::to_string(menu.entries.size()) +
                 " to choose, Enter to start, Esc to leave");
}

constexpr std::string_view kTellPrompt = "  -  Press <Enter>";

void Tell(const std::string& text) {
  rt::LogFailure(text);
  std::string key;
  RtBeep();
  RtMessageLine(3, text + std::string(kTellPrompt));
  do {
    RtExt15(key);
  } while (key != "\r" && key != "\x1b");
  RtMessageLine(1, "");
}

}  // namespace

bool OpenMenuFiles(frame::JobCostArea& area, const std::string& program, std::string& message) {
  const rt::Settings& s = rt::CurrentSettings();
  auto it = s.menu_opens.find(program);
  if (it == s.menu_opens.end()) return true;
  auto& c = area.common;
  for (const auto& [number, name] : it->second) {
    if (number < 1 || number > frame::kLastFileNumber) continue;
    std::string dir = c.FilePath[0] + c.RootPath + c.SubDir[0];
    std::string key = dir + "\\" + name + std::string(1, '\0');
    std::string data(512, ' ');
    int16_t status = 0, state = 0;
    RtRecordCall(0, status, key, 0, data, static_cast<int16_t>(number), state);
    if (status != 0) {
      const std::string fault = rt::StoreFaultText();
      message = "Cannot open " + name + ": " +
                (fault.empty() ? std::string(recman::StatusText(status)) + " (status " + std::to_string(status) + ")"
                               : fault);
      // The message line holds 80 columns with Tell's prompt; a longer
      // cause is kept whole in the log.
      if (message.size() + kTellPrompt.size() > 80) {
        rt::LogFailure(message);
        message = "Cannot open " + name + ": see log/suite.log (status " + std::to_string(status) + ")";
      }
      CloseMenuFiles(area);
      return false;
    }
    std::string stat_key(64, ' ');
    std::string stat(400, ' ');
    RtRecordCall(15, status, stat_key, 0, stat, static_cast<int16_t>(number), state);
    int length = status == 0 ? static_cast<unsigned char>(stat[0]) |
                                   (static_cast<unsigned char>(stat[1]) << 8)
                             : 0;
    c.FilePath[number] = dir;
    c.FileName[number] = name;
    c.FileStatus[number] = 1;
    c.RecordLength[number] = static_cast<float>(length);
    c.FieldBufferLength[number] = static_cast<float>(length);
    c.RecordBuffer[number] = std::string(static_cast<size_t>(length), ' ');
  }
  return true;
}

void CloseMenuFiles(frame::JobCostArea& area) {
  auto& c = area.common;
  for (int n = 1; n <= frame::kLastFileNumber; ++n) {
    if (c.FileStatus[n] > 0) {
      std::string key(30, ' '), data;
      int16_t status = 0, state = c.FileStatus[n];
      RtRecordCall(1, status, key, 0, data, static_cast<int16_t>(n), state);
    }
    if (c.FileStatus[n] == -3 || c.FileStatus[n] > 1) RtCloseRandom(n);
    c.FilePath[n].clear();
    c.FileName[n].clear();
    c.FileStatus[n] = 0;
    c.RecordLength[n] = 0;
    c.FieldBufferLength[n] = 0;
  }
}

int StartProgram(const MenuDefinition& menu, const MenuEntry& entry, frame::JobCostArea& area) {
  if (std::string missing = rt::ProgramNotInstalled(entry.program); !missing.empty()) {
    Tell(missing);
    return -1;
  }
  FillCommonPart(area.common, rt::CurrentSettings(), menu.app_prefix);
  std::string message;
  if (!OpenMenuFiles(area, entry.program, message)) {
    Tell(message);
    return -1;
  }
  if (entry.prepare) entry.prepare(area);
  int status = rt::RunChain(entry.program, message);
  CloseMenuFiles(area);
  if (!message.empty()) Tell(message);
  if (status == 0 && entry.follow_up) {
    std::string next = entry.follow_up();
    if (!next.empty()) return StartProgram(menu, MenuEntry{next, next, nullptr, nullptr}, area);
  }
  return status;
}

int RunMenu(const MenuDefinition& menu) {
  frame::JobCostArea area;
  rt::Start(menu.name, &area, rt::StartKind::kMenu);
  size_t current = 0;
  for (;;) {
    Paint(menu, current);
    std::string key;
    RtExt15(key);
    if (key == "\x1b") break;
    size_t chosen = menu.entries.size();
    if (key.size() == 2 && key[0] == '\0') {
      unsigned char scan = static_cast<unsigned char>(key[1]);
      if (scan == 72) current = current == 0 ? menu.entries.size() - 1 : current - 1;
      if (scan == 80) current = (current + 1) % menu.entries.size();
      if (scan == 71) current = 0;
      if (scan == 79) current = menu.entries.size() - 1;
    } else if (key == "\r") {
      chosen = current;
    } else if (key.size() == 1 && key[0] >= '1' &&
               static_cast<size_t>(key[0] - '0') <= menu.entries.size()) {
      chosen = static_cast<size_t>(key[0] - '1');
      current = chosen;
    }
    if (chosen < menu.entries.size()) StartProgram(menu, menu.entries[chosen], area);
  }
  RtClearScreen();
  RtEnd();
}

}  // namespace outside
