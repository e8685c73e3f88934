#include <iterator>
#include <string>
#include <vector>

#include "formslib/edit_keys.h"
#include "formslib/field_editors.h"
#include "formslib/print_routines.h"
#include "printfront/front_end.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "screenlib/boxes.h"

namespace printfront {
namespace {

constexpr char kDouble = '\xCD';      // ═
constexpr char kDoubleBar = '\xBA';   // ║
constexpr char kSingle = '\xC4';      // ─
constexpr char kSingleBar = '\xB3';   // │
constexpr int kPanelWidth = 78;

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// "║" + text padded to 76 + "║".
std::string PanelRow(const std::string& text) { return kDoubleBar + rt::Fit(text, kPanelWidth - 2) + kDoubleBar; }
std::string PanelBorder(char left, char fill, char right) { return left + Repeat(fill, kPanelWidth - 2) + right; }

// "│" + text padded to 40 + "│".
std::string BoxRow(const std::string& text) { return kSingleBar + rt::Fit(text, 40) + kSingleBar; }
std::string BoxBorder(char left, char right) { return left + Repeat(kSingle, 40) + right; }

void DrawBox(int top, int left, const std::vector<std::string>& rows) {
  RtColourSet45();
  for (size_t i = 0; i < rows.size(); ++i) RtPrintAt(top + static_cast<int>(i), left, rows[i]);
}

}  // namespace

void ShowHelpLine(const std::string& text) {
  RtColourSet44();
  RtPrintAt(25, 1, forms::CentreText(text, 80));
}

void ShowTitle(const FrontEnd& fe, const std::string& subtitle) {
  const forms::FormsCommon& a = fe.area;
  RtSetColours(7, 0);
  RtClearScreen();
  screen::DrawFrameBox(1, 1, 2, 80, "");
  RtPrintAt(2, 2, forms::CentreText("PRINT & POST JOB COST INVOICES", 78));
  RtPrintAt(3, 2, forms::CentreText(a.RunDate, 78));
  RtPrintAt(2, 68, " QUILLSET ");

  const std::string rows[] = {
      PanelBorder('\xC9', kDouble, '\xBB'),
      PanelRow(Repeat(' ', 22) + rt::Fit(subtitle, 40)),
      PanelBorder(kDoubleBar, kSingle, kDoubleBar),
      PanelRow("  Next invoice number:"),
      PanelRow("  Post TRANS NO as INVOICE/ORDER:"),
      PanelRow("  Print ALL or SELECTED invoices:"),
      PanelRow("  Billing date:"),
      PanelBorder('\xCC', kDouble, '\xB9'),
      PanelRow(""),
      PanelBorder(kDoubleBar, kSingle, kDoubleBar),
      PanelRow("  J/C Invoice Form:"),
      PanelRow("  Output device:"),
      PanelRow("  Output file:"),
      PanelBorder('\xC8', kDouble, '\xBC'),
  };
  RtColourSet44();
  int row = 6;
  for (const std::string& r : rows) RtPrintAt(row++, 2, r);
  RtPrintAt(9, 38, rt::Fit(a.NextInvoiceNo, 5));
  RtPrintAt(10, 38, rt::Fit(a.PostTransAs, 20));
  RtPrintAt(11, 38, rt::Fit(a.PrintWhich, 20));
  RtPrintAt(12, 38, rt::Fit(a.BillingDate, 8));
  RtPrintAt(16, 25, rt::Fit(a.FormTitle, 40));
  RtPrintAt(17, 25, rt::Fit(fe.device_text, 40));
  RtPrintAt(18, 25, rt::Fit(a.OutputDevice >= 3 ? a.OutputFile : "", 40));
  RtColourSet45();
  RtPrintAt(7, 4, " INVOICE SELECTION ");
  RtPrintAt(14, 4, " OUTPUT SELECTION ");
  RtExt49();
  RtPrintAt(24, 1, Repeat(kSingle, 80));
}

void ShowOutputProcessingBox() {
  RtColourSet44();
  RtPrintAt(19, 2, PanelBorder('\xCC', kDouble, '\xB9'));
  RtPrintAt(20, 2, PanelRow(""));
  RtPrintAt(21, 2, PanelBorder(kDoubleBar, kSingle, kDoubleBar));
  RtPrintAt(22, 2, PanelRow("  Processing:"));
  RtPrintAt(23, 2, PanelBorder('\xC8', kDouble, '\xBC'));
  RtColourSet45();
  RtPrintAt(20, 4, " OUTPUT PROCESSING ");
}

void AskDetailStartPage(int top, int left, int& exit, int16_t& page) {
  DrawBox(top, left,
          {BoxBorder('\xDA', '\xBF'), BoxRow("              Print Detail"), BoxBorder('\xC3', '\xB4'),
           BoxRow(" Enter starting page number to print"), BoxRow(" on first detail page:"),
           BoxBorder('\xC0', '\xD9')});
  for (;;) {
    RtColourSet44();
    const std::string initial = forms::RightJustifyNumber(page, 1);
    RtPrintAt(top + 4, left + 24, initial);
    std::string result, mode = "!";
    int entered = 0;
    forms::FieldEntry(top + 4, left + 24, 1, 1, 7, initial, result, entered, 0, exit, mode, "");
    if (exit == forms::exit_code::kEsc) return;
    if (result.size() == 1 && result[0] >= '0' && result[0] <= '9') {
      page = static_cast<int16_t>(result[0] - '0');
      return;
    }
  }
}

void AskReprintRange(forms::FormsCommon& area, int top, int left, int& cancelled, std::string& from,
                     std::string& to, std::string& next) {
  next = ReadNextInvoiceNumber(area);
  from.clear();
  to.clear();
  DrawBox(top, left,
          {BoxBorder('\xDA', '\xBF'), BoxRow("             Reprint Invoices"), BoxBorder('\xC3', '\xB4'),
           BoxRow(" Beginning Invoice Number:"), BoxRow(" Ending Invoice Number:"), BoxRow(""),
           BoxRow(" Next INVOICE NUMBER:       " + next), BoxBorder('\xC0', '\xD9')});
  ShowHelpLine("<Esc> = Cancel Reprint");
  struct Field {
    int row;
    int type;
    std::string* value;
    const char* empty_text;
  };
  const Field fields[] = {{top + 3, 8, &from, "<< FIRST >>"}, {top + 4, 8, &to, "<< LAST >>"},
                          {top + 6, 7, &next, ""}};
  size_t at = 0;
  for (;;) {
    const Field& f = fields[at];
    std::string result, mode = "!";
    int entered = 0, exit = 0;
    forms::FieldEntry(f.row, left + 29, 5, 5, f.type, *f.value, result, entered, 0, exit, mode, f.empty_text);
    *f.value = result;
    if (exit == forms::exit_code::kEsc) {
      cancelled = -1;
      return;
    }
    if (exit == forms::exit_code::kBack) {
      if (at > 0) --at;
    } else if (at + 1 < std::size(fields)) {
      ++at;
    } else if (exit == forms::exit_code::kEnter) {
      cancelled = 0;
      return;
    }
  }
}

}  // namespace printfront
