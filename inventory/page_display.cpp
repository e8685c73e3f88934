// The entry page: title, heading, grid, caption panel and lines, and the
// pages of fifteen lines over the work file.
#include <string>

#include "frame/frame.h"
#include "frame/runtime_error.h"
#include "inventory/duraent.h"
#include "inventory/line_layout.h"
#include "runtime/rt.h"
#include "runtime/text.h"

namespace inventory {
namespace {

constexpr int kCaptionWidth = 25;

void PrintAt(int row, int column, const std::string& text) { RtPrintAt(row, column, text); }

std::string PageNumberText(int page) {
  std::string n = std::to_string(page);
  return "PAGE " + std::string(n.size() < 2 ? 2 - n.size() : 0, ' ') + n;
}

}  // namespace

std::string GetWorkRecord(frame::Frame& f, long n) {
  std::string line;
  f.Trapped(kWorkFile, [&] {
    const int error = RtGetRecord(kWorkFile, n, line);
    if (error != 0) rt::RaiseRuntimeError(error);
  });
  return rt::Fit(line, static_cast<int>(BlankLine().size()));
}

void PutWorkRecord(frame::Frame& f, long n, const std::string& line) {
  f.Trapped(kWorkFile, [&] {
    const int error = RtPutRecord(kWorkFile, n, line);
    if (error != 0) rt::RaiseRuntimeError(error);
  });
}

void ShowTransactionPage(frame::Frame& f, const DuraentState& s) {
  const auto& c = f.common;
  f.UseNormalColours();
  f.CallRtExt53();
  // The page is painted on a clear screen: nothing of the menu's or of a
  // message's cells stays between the panel's texts.
  RtClearScreen();
  const std::string& title = f.area.duraent.ScreenTitle;
  PrintAt(1, 1, rt::Fit(std::string(title.size() < 80 ? (80 - title.size()) / 2 : 0, ' ') + title, 80));
  f.UseHighlightColours();
  RtTextColours(c.AltForegroundA, c.NormalForeground);
  PrintAt(1, 70, PageNumberText(s.CurrentPage));
  f.UseHighlightColours();
  PrintAt(2, 1, std::string(80, '\xC4'));
  f.UseReverseColours();
  PrintAt(3, 1, s.DetailHeading);
  f.UseHighlightColours();
  PrintAt(4, 1, s.DetailGridTop);
  for (int row = 5; row <= 19; ++row) PrintAt(row, 1, s.DetailGridMiddle);
  PrintAt(20, 1, s.DetailGridBottom.substr(0, 79));
  for (int row = 21; row <= 23; ++row) {
    PrintAt(row, 26, "\xB3");
    PrintAt(row, 52, "\xB3");
  }
  f.UseReverseColours();
  for (int level = 1; level <= 5; ++level) {
    const int row = level <= 3 ? 20 + level : 17 + level;
    const int column = level <= 3 ? 1 : 27;
    const bool used = s.LevelLength[static_cast<size_t>(level)] >= 1;
    PrintAt(row, column, used ? rt::Fit(s.LevelShortCaption[static_cast<size_t>(level)], 10) + "-" +
                                    std::string(14, ' ')
                              : std::string(kCaptionWidth, ' '));
  }
  PrintAt(23, 27, "TRAN TYPE -" + std::string(14, ' '));
  PrintAt(21, 53, s.AccountsOn ? "WIP  ACCT -" + std::string(16, ' ') : std::string(27, ' '));
  PrintAt(22, 53, s.AccountsOn ? "PRCH ACCT -" + std::string(16, ' ') : std::string(27, ' '));
  PrintAt(23, 53, std::string(27, ' '));
}

void ShowLineField(frame::Frame& f, const DuraentState& s, int line, int field, bool highlighted,
                   bool full) {
  const LineField& d = s.Fields[static_cast<size_t>(field)];
  if (d.IsHidden() || d.length < 1) return;
  if (highlighted) {
    f.UseReverseColours();
  } else {
    f.UseNormalColours();
  }
  const std::string text = FieldText(s, s.PageLine[static_cast<size_t>(line)], field);
  PrintAt(FieldRow(d, line), d.column, full ? text : text.substr(0, static_cast<size_t>(d.ShownWidth())));
}

void ShowPageLines(frame::Frame& f, const DuraentState& s) {
  f.UseNormalColours();
  for (int line = 1; line <= kLinesPerPage; ++line) {
    if (rt::IsBlank(s.PageLine[static_cast<size_t>(line)])) continue;
    for (int field = 1; field <= s.FieldCount; ++field) ShowLineField(f, s, line, field, false, false);
  }
}

void ShowPromptLines(frame::Frame& f, const DuraentState& s) {
  f.UseHighlightColours();
  PrintAt(24, 1, std::string(79, '\xC4'));
  f.UseReverseColours();
  PrintAt(25, 1, std::string(79, ' '));
  const int offset = s.KeyHelp.size() < 80 ? static_cast<int>((80 - s.KeyHelp.size()) / 2) : 0;
  PrintAt(25, 1 + offset, s.KeyHelp.substr(0, 79 - static_cast<size_t>(offset)));
  f.UseNormalColours();
}

void SavePage(frame::Frame& f, DuraentState& s) {
  for (int i = 1; i <= kLinesPerPage; ++i)
    PutWorkRecord(f, static_cast<long>(s.CurrentPage - 1) * kLinesPerPage + i, s.PageLine[static_cast<size_t>(i)]);
}

void LoadPage(frame::Frame& f, DuraentState& s) {
  for (int i = 1; i <= kLinesPerPage; ++i)
    s.PageLine[static_cast<size_t>(i)] = GetWorkRecord(f, static_cast<long>(s.CurrentPage - 1) * kLinesPerPage + i);
}

void GoToPage(frame::Frame& f, DuraentState& s, int page) {
  if (page < 1) return;
  SavePage(f, s);
  s.CurrentPage = page;
  if (page > s.PageCount) {
    s.PageCount = page;
    for (int i = 1; i <= kLinesPerPage; ++i) s.PageLine[static_cast<size_t>(i)] = BlankLine();
  } else {
    LoadPage(f, s);
  }
  ShowTransactionPage(f, s);
  ShowPageLines(f, s);
  ShowPromptLines(f, s);
}

}  // namespace inventory
