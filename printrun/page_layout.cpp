// The layout side of the print engine: windows, printer lines, pages and
// the network printer.
#include <algorithm>

#include "formslib/print_routines.h"
#include "formslib/record_layer.h"
#include "printrun/print_engine.h"
#include "records/invoice_record.h"
#include "records/record_fields.h"
#include "runtime/rt.h"
#include "runtime/text.h"

namespace printrun {
namespace {

constexpr int kNoDigit = 99;

#define RETURN_IF_ERROR(expr)       \
  do {                              \
    if (int error_ = (expr)) return error_; \
  } while (0)

bool Printer(const PrintEngine& e) { return e.area.OutputDevice == kPrinter; }

// Each character of `text` followed by the character of `attribute`.
std::string AttributedText(const std::string& text, int attribute) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    out += c;
    out += static_cast<char>(attribute);
  }
  return out;
}

// Writes `text` over `line` from 0-based offset `at`, never lengthening it.
void Overwrite(std::string& line, int at, const std::string& text) {
  if (at < 0 || static_cast<size_t>(at) >= line.size()) return;
  const size_t n = std::min(text.size(), line.size() - static_cast<size_t>(at));
  line.replace(static_cast<size_t>(at), n, text, 0, n);
}

std::string TagPrefix(const std::string& tag) {
  return tag.empty() || tag == "Body Text" ? "" : "@" + tag + " = ";
}

// Places one value at a column of the line (devices 1-3) or writes it as
// its own line (device 4).
int PlaceText(PrintEngine& e, std::string& line, int column, int attribute, const std::string& tag,
              const std::string& text) {
  switch (e.area.OutputDevice) {
    case kPrinter:
      Overwrite(line, 2 * column - 2, AttributedText(text, attribute));
      return 0;
    case kDesktop:
      return e.channel.WriteLine(TagPrefix(tag) + text);
    default:
      Overwrite(line, column - 1, text);
      return 0;
  }
}

int ContinueMultiLineFields(PrintEngine& e, int data_window, std::string& line, int line_number) {
  for (int k = 1; k <= forms::kCombineLimit; ++k) {
    VerticalCombinePlacement& v = e.VerticalCombine[static_cast<size_t>(k)];
    if (!v.recorded || v.line >= line_number) continue;
    const int n = line_number - v.line + 1;
    const std::string* text =
        n <= kCombineLines ? &e.MultiLine[static_cast<size_t>(data_window)][static_cast<size_t>(k)][static_cast<size_t>(n)]
                           : nullptr;
    if (!text || text->empty()) {
      v = {};
      continue;
    }
    RETURN_IF_ERROR(PlaceText(e, line, v.column, v.attribute, v.tag, *text));
  }
  return 0;
}

int Digit(int attribute, bool tens) {
  const int code = ((attribute % 100) + 100) % 100;
  return tens ? code / 10 : code % 10;
}

// Printer strings of an attribute digit: start 4 + 2u / 12 + 2t, end one
// more; digits above 3 have none.
int DigitString(PrintEngine& e, int digit, bool tens, bool end) {
  if (digit < 0 || digit > 3) return 0;
  return SendControl(e, (tens ? 12 : 4) + 2 * digit + (end ? 1 : 0));
}

bool NextItem(PrintEngine& e, bool first) {
  const int items = e.area.JoinFileBase;
  int16_t status = 0;
  if (first) {
    forms::RmSetKey(e.area, items, 0);
    forms::RmGetEqual(e.area, items, e.LineKey, forms::kNoLock, status);
  } else {
    forms::RmGetNext(e.area, items, forms::kNoLock, status);
  }
  return status == 0 && records::GetText(e.area.RmData[static_cast<size_t>(items)], 1, 5) == e.LineKey;
}

int PageEnd(PrintEngine& e) {
  if (Printer(e) && e.area.PageEndMode == "\x01") return SendControl(e, 3);
  return 0;
}

int PrintBlankSlot(PrintEngine& e) {
  for (int i = 0; i < e.area.FormBodyLines; ++i) RETURN_IF_ERROR(e.channel.WriteLine(""));
  return 0;
}

}  // namespace

void ShowStatus(const std::string& text) {
  RtColourSet44();
  RtPrintAt(22, 68, rt::Fit(text, 10));
}

void ShowCurrentInvoice(const std::string& text) {
  RtColourSet44();
  RtPrintAt(22, 17, rt::Fit(text, 40));
}

int SendControl(PrintEngine& e, int index) {
  if (!Printer(e) || index < 1 || index > forms::kControlStrings) return 0;
  return e.channel.Write(e.area.PrinterControl[static_cast<size_t>(index)]);
}

int PrintWindow(PrintEngine& e, const std::string& title, int line_count, int text_window, int data_window,
                bool place_fields) {
  ShowStatus(title);
  for (auto& v : e.VerticalCombine) v = {};
  const size_t tw = static_cast<size_t>(text_window);
  const int lines = std::min(line_count, forms::kTextLineLimit - 1);
  const std::vector<PlacedField>& placements = e.Placements(text_window, data_window);
  auto placed = placements.begin();  // the first placement not above line L
  for (int L = 1; L <= lines; ++L) {
    ShowStatus(title + " " + std::to_string(L));
    std::string line = rt::Fit(e.area.FormText[tw][static_cast<size_t>(L + 1)], kLineWidth);
    if (e.area.OutputDevice == kDesktop)
      RETURN_IF_ERROR(e.channel.WriteLine(TagPrefix(e.area.WindowTag[tw]) + rt::TrimRight(line)));
    if (Printer(e)) line = AttributedText(line, e.area.WindowAttribute[tw]);
    if (place_fields) {
      while (placed != placements.end() && placed->placement.line < L) ++placed;
      for (; placed != placements.end() && placed->placement.line == L; ++placed) {
        const Placement& p = placed->placement;
        const std::string value = rt::Fit(PlacedFieldValue(e, data_window, *placed), p.width);
        RETURN_IF_ERROR(PlaceText(e, line, p.column, p.attribute, p.tag, value));
      }
      RETURN_IF_ERROR(ContinueMultiLineFields(e, data_window, line, L));
    }
    if (Printer(e)) {
      RETURN_IF_ERROR(PrintAttributedLine(e, line));
    } else if (e.area.OutputDevice != kDesktop) {
      RETURN_IF_ERROR(e.channel.WriteLine(rt::TrimmedRight(line)));
    }
  }
  return 0;
}

int PrintAttributedLine(PrintEngine& e, const std::string& line) {
  int last = -1;
  for (int c = 0; 2 * c + 1 < static_cast<int>(line.size()); ++c)
    if (line[static_cast<size_t>(2 * c)] != ' ') last = c;
  if (last < 0) return e.channel.WriteLine("");
  int previous = -1;
  int T = kNoDigit;
  int U = kNoDigit;
  for (int c = 0; c <= last; ++c) {
    const char ch = line[static_cast<size_t>(2 * c)];
    const int attribute = static_cast<unsigned char>(line[static_cast<size_t>(2 * c + 1)]);
    if (attribute != previous) {
      const int t = Digit(attribute, true);
      const int u = Digit(attribute, false);
      if (t != T && u == U) {
        if (T != kNoDigit) RETURN_IF_ERROR(DigitString(e, T, true, true));
        RETURN_IF_ERROR(DigitString(e, t, true, false));
      } else if (t == T && u != U) {
        if (U != kNoDigit) RETURN_IF_ERROR(DigitString(e, U, false, true));
        RETURN_IF_ERROR(DigitString(e, u, false, false));
      } else {
        if (T != kNoDigit) RETURN_IF_ERROR(DigitString(e, T, true, true));
        if (U != kNoDigit) RETURN_IF_ERROR(DigitString(e, U, false, true));
        RETURN_IF_ERROR(DigitString(e, u, false, false));
        RETURN_IF_ERROR(DigitString(e, t, true, false));
      }
      previous = attribute;
      T = t;
      U = u;
    }
    RETURN_IF_ERROR(e.channel.Write(std::string(1, ch)));
  }
  if (T != kNoDigit) RETURN_IF_ERROR(DigitString(e, T, true, true));
  if (U != kNoDigit) RETURN_IF_ERROR(DigitString(e, U, false, true));
  return e.channel.WriteLine("");
}

int PrintFillerLines(PrintEngine& e, int count) {
  ShowStatus("FILLER");
  for (int i = 0; i < count; ++i) RETURN_IF_ERROR(e.channel.WriteLine(""));
  return 0;
}

int PrintInvoiceDetail(PrintEngine& e) {
  forms::FormsCommon& a = e.area;
  if (!NextItem(e, true)) return 0;
  ResetSumTotals(e);
  e.PageNumber = a.DetailStartPage - 1;
  BuildSystemRecord(e, 1);
  ReadJoinFiles(e, 1);
  EvaluateCombines(e, 1);
  LoadFormulaValues(e, 1);
  EvaluateFormFormulas(e, 1);
  const int slots = std::max<int>(a.ItemsPerPage, 0);
  bool first = true;
  bool used_up = false;
  for (;;) {
    ++e.PageNumber;
    records::PutText(e.SystemRecord[1], 7, 4, forms::RightJustifyNumber(e.PageNumber, 4));
    RETURN_IF_ERROR(PrintWindow(e, "HEADER", a.FormHeaderLines, 1, 1, true));
    for (int slot = 0; slot < slots; ++slot) {
      if (!used_up) {
        used_up = !NextItem(e, first);
        first = false;
      }
      if (used_up) {
        RETURN_IF_ERROR(PrintBlankSlot(e));
        continue;
      }
      BuildSystemRecord(e, 2);
      ReadJoinFiles(e, 2);
      EvaluateCombines(e, 2);
      LoadFormulaValues(e, 2);
      EvaluateFormFormulas(e, 2);
      ComputeSumFields(e);
      RETURN_IF_ERROR(PrintWindow(e, "L/ITEMS", a.FormBodyLines, 2, 2, true));
    }
    RETURN_IF_ERROR(PrintFillerLines(e, a.FillerLines));
    RETURN_IF_ERROR(PrintWindow(e, "FOOTER", a.FormFooterLines, 3, 1, true));
    RETURN_IF_ERROR(PageEnd(e));
    // A page without item slots would never use the items up: one page.
    if (used_up || slots == 0) return 0;
    const int items = a.JoinFileBase;
    std::string position;
    int16_t status = 0;
    forms::RmGetPosition(a, items, position, status);
    if (status != 0) return 0;
    forms::RmGetNext(a, items, forms::kNoLock, status);
    if (status != 0 || records::GetText(a.RmData[static_cast<size_t>(items)], 1, 5) != e.LineKey) return 0;
    forms::RmGetDirect(a, items, position, forms::kNoLock, status);
    if (status != 0) return 0;
  }
}

int PrintInvoiceSummary(PrintEngine& e) {
  forms::FormsCommon& a = e.area;
  ReadJoinFiles(e, 1);
  EvaluateCombines(e, 1);
  LoadFormulaValues(e, 1);
  EvaluateFormFormulas(e, 1);
  RETURN_IF_ERROR(PrintWindow(e, "HEADER", a.FormHeaderLines, 1, 1, true));
  for (int slot = 0; slot < a.ItemsPerPage; ++slot)
    RETURN_IF_ERROR(PrintWindow(e, "L/ITEMS", a.FormBodyLines, 2, 2, false));
  RETURN_IF_ERROR(PrintFillerLines(e, a.FillerLines));
  RETURN_IF_ERROR(PrintWindow(e, "FOOTER", a.FormFooterLines, 3, 1, true));
  return PageEnd(e);
}

void CheckNetworkPrinter(const forms::FormsCommon& area, int16_t& status) {
  status = 0;
  if (area.OutputDevice != kPrinter || area.NetServer.empty()) return;
  RtRedirectPrinter(area.PrinterPort + std::string(1, '\0'),
                    "\\\\" + area.NetServer + "\\" + area.PrinterControl[0] + std::string(2, '\0'), status);
}

void CancelNetworkPrinter(const forms::FormsCommon& area) {
  if (area.OutputDevice != kPrinter) return;
  RtExt64(area.PrinterPort + std::string(1, '\0'));
}

}  // namespace printrun
