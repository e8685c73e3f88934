/*
 * Paints the header, detail and billing screens in layers: a clear screen, then frames and
 * captions, then field values, then the prompt lines. RedrawScreen runs the whole sequence, and
 * PaintScreen chooses the fixed parts by the tail's CurrentScreen. Later layers overwrite cells of
 * earlier ones, so the order of the calls matters. Colours, cursor, MessageText and print mode are
 * shared through the frame, and a routine mostly leaves them as its last print needed them.
 * ShowActionBar also changes data: it stores the chosen action's letter in an entry record.
 */
#include "billing/entry_screens.h"

#include "billing/billing_engine.h"
#include "billing/billing_screen.h"
#include "frame/common_functions.h"
#include "frame/entry_field_tables.h"
#include "frame/frame.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "screenlib/number_format.h"

namespace billing {
namespace {

// Box-drawing characters of code page 437.
constexpr char kRule = '\xC4';         // ─
constexpr char kBar = '\xB3';          // │
constexpr char kRuleDown = '\xC2';     // ┬
constexpr char kRuleUp = '\xC1';       // ┴
constexpr char kCornerDown = '\xBF';   // ┐
constexpr char kCornerUp = '\xD9';     // ┘
constexpr char kBarRight = '\xC3';     // ├
constexpr char kDoubleBar = '\xBA';    // ║
constexpr char kDoubleDown = '\xD2';   // ╥
constexpr char kDoubleUp = '\xD0';     // ╨
constexpr char kDoubleCornerDown = '\xB7';  // ╖
constexpr char kDoubleCornerUp = '\xBD';    // ╜
constexpr char kKeyMarkerLeft = '\x10';   // ► before a key field's label
constexpr char kKeyMarkerRight = '\x11';  // ◄ after it

constexpr int kScreenWidth = 79;
constexpr int kDateField = 5;
constexpr int kBillingRows = 17;
constexpr int kTotalRow = 23;
const char* const kTotalField = "#,###,###.##";
const char* const kCreditMemoCaption = "CREDIT MEMO";

// n must not be negative, here and in Blanks: the cast would turn it into an enormous length.
std::string Rules(int n) { return std::string(static_cast<size_t>(n), kRule); }
std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

size_t At(int screen, int field) { return static_cast<size_t>(frame::FieldIndex(screen, field)); }

int CurrentScreen(const frame::Frame& f) { return static_cast<int>(f.area.mivo.CurrentScreen); }

// `text` on `rows` successive rows from (row, 1): print mode 0 ends each
// line, so that the next text starts on the next row.
void PrintRows(frame::Frame& f, int row, int rows, const std::string& text) {
  // The cursor is placed only once; the line ends of mode 0 do the stepping. Mode 1 is left set
  // afterwards, whatever the mode was before, so that single prints stay on their line.
  f.CursorRow = static_cast<int16_t>(row);
  f.CursorColumn = 1;
  f.MoveCursor();
  f.PrintTextMode = 0;
  for (int r = 0; r < rows; ++r) {
    f.MessageText = text;
    f.ShowText();
  }
  f.PrintTextMode = 1;
}

// The run time's RtExt53 leaves the screen as it is: the painting starts
// from a clear screen in the normal pair.
void StartPainting(frame::Frame& f) {
  f.UseNormalColours();
  f.CallRtExt53();
  RtClearScreen();
}

// The reverse title box of screens 1 and 2 (`rows` high) with the title
// centred on row 2.
void PaintTitleBox(frame::Frame& f, int rows) {
  const frame::MivoTail& tail = f.area.mivo;
  f.UseReverseColours();
  // The blanks lay down the reverse background first; the frame and the title are then drawn over
  // it.
  PrintRows(f, 1, rows, Blanks(kScreenWidth));
  f.BoxTop = 1;
  f.BoxLeft = 1;
  f.BoxWidth = kScreenWidth;
  f.BoxHeight = static_cast<float>(rows);
  f.DrawBox();
  const std::string& title = tail.EntryScreenTitle[static_cast<size_t>(CurrentScreen(f))];
  PrintAt(f, 2, frame::CentreOffset(80, title), title);
}

void PrintAtColumns(frame::Frame& f, int row, std::initializer_list<int> columns, char c) {
  for (int column : columns) PrintAt(f, row, column, std::string(1, c));
}

// Draws the header's two grids, rows 5-14 and 14-22, which share the rule on row 14. Rules and
// grid rows come first because the junctions and captions replace single cells of them.
void PaintHeaderGridLines(frame::Frame& f) {
  const frame::MivoTail& tail = f.area.mivo;
  f.UseHighlightColours();
  for (int row : {5, 14, 22}) PrintAt(f, row, 1, tail.RuleLine);
  PrintAt(f, 5, 20, "JOB:");
  PrintAt(f, 5, 60, "CUSTOMER:");
  PrintAtColumns(f, 5, {13, 40, 50}, kRuleDown);
  PrintRows(f, 6, 8, tail.HeaderGridLineA);
  PrintAt(f, 11, 70, tail.StateCaption);
  PrintAt(f, 12, 68, tail.CountryCaption);
  // Row 14 closes the upper columns and opens the lower ones; the two column lists have no number
  // in common, so neither overwrites the other's junctions.
  PrintAtColumns(f, 14, {13, 40, 50}, kRuleUp);
  PrintAtColumns(f, 14, {12, 21, 33, 49, 63}, kRuleDown);
  PrintRows(f, 15, 7, tail.HeaderGridLineB);
  PrintAtColumns(f, 22, {12, 21, 33, 49, 63}, kRuleUp);
  f.UseReverseColours();
  // The label areas fill the room between the bars exactly: columns 1-12 before the bar at 13
  // above, and 1-11, 22-32 and 50-62 between the lower bars. PaintHeaderLabels prints over them
  // later.
  for (int row = 6; row <= 13; ++row) PrintAt(f, row, 1, Blanks(12));
  for (int row = 15; row <= 21; ++row) {
    PrintAt(f, row, 1, Blanks(11));
    PrintAt(f, row, 22, Blanks(11));
    PrintAt(f, row, 50, Blanks(13));
  }
}

// Clears the screen itself, unlike the header's grid, so it can be called alone, but values must
// be shown after it.
void PaintBillingPageGrid(frame::Frame& f, const BillingEngine& engine) {
  StartPainting(f);
  PaintTitleBox(f, 3);
  f.UseHighlightColours();
  const std::string column = Blanks(7);
  PrintAt(f, 5, 1, Rules(12) + kRuleDown + kRule + "ORG" + Rules(3) + kRuleDown + kRule + "CNG" + Rules(3) +
                       kCornerDown);
  // The widths put the bars at columns 13, 21 and 29 (12 + 1, then 7 + 1 twice), under the
  // junctions of row 5.
  for (int row = 6; row <= 22; ++row) PrintAt(f, row, 1, Blanks(12) + kBar + column + kBar + column + kBar);
  PrintAt(f, 23, 1, Rules(12) + kRuleUp + Rules(7) + kRuleUp + Rules(7) + kCornerUp);
  // Must follow the loop above: on rows 7 and 22 the branch replaces the plain bar at column 29.
  // The amount box then spans columns 65 to 80.
  PrintAt(f, 7, 29, kBarRight + Rules(6) + "LINE DESCRIPTION" + Rules(13) + kDoubleDown + Rules(5) + "($)" +
                        Rules(6) + kDoubleCornerDown);
  for (int row = 8; row <= 21; ++row) PrintAt(f, row, 65, kDoubleBar + Blanks(14) + kDoubleBar);
  PrintAt(f, 22, 29, kBarRight + Rules(35) + kDoubleUp + Rules(14) + kDoubleCornerUp);
  f.UseReverseColours();
  // Captions 1 to 17 stand on rows 6 to 22. One longer than 12 characters would run over the bar
  // at column 13.
  for (int k = 1; k <= kBillingRows; ++k) PrintAt(f, k + 5, 1, engine.format().RowCaption(k));
}

void PaintHeaderLabels(frame::Frame& f) {
  const frame::MivoTail& tail = f.area.mivo;
  const int last = static_cast<int>(tail.ScreenLastField[kHeaderScreen]);
  for (int n = 1; n <= last; ++n) {
    const size_t i = At(kHeaderScreen, n);
    // The colours are chosen anew for each field, so the highlight used for a date's slashes does
    // not carry over to the next label.
    if (tail.FieldFlagB[i] == 1) {
      f.UseNormalColours();
    } else {
      f.UseReverseColours();
    }
    const int row = static_cast<int>(tail.FieldRow[i]);
    if (!tail.FieldLabel[i].empty()) {
      const char marker = tail.FieldKeyNo[i] != -1 ? kKeyMarkerLeft : ' ';
      const char after = tail.FieldKeyNo[i] != -1 ? kKeyMarkerRight : ' ';
      // Printing starts one column early for the marker, or for a blank in its place, so the label
      // itself begins at FieldLabelCol either way.
      PrintAt(f, row, static_cast<int>(tail.FieldLabelCol[i]) - 1, marker + tail.FieldLabel[i] + after);
    }
    // A date takes three successive fields. If field 25 is one, slashes go just before the values
    // of fields 26 and 27, and the skip makes the loop resume at 28; labels of the two later parts
    // are not painted.
    if (tail.FieldType[i] == kDateField) {
      f.UseHighlightColours();
      for (int part = n + 1; part <= n + 2; ++part)
        PrintAt(f, row, static_cast<int>(tail.FieldValueCol[At(kHeaderScreen, part)]) - 1, "/");
      n += 2;
    }
  }
}

void PaintHeaderScreen(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine) {
  PaintTitleBox(f, 4);
  f.UseHighlightColours();
  PaintHeaderGrid(f, s, engine);
  PaintHeaderLabels(f);
  // With 1 as the previous item, item 1 is painted at rest before the selected one is highlighted.
  ShowActionBar(f, 1);
}

}  // namespace

// Does not clear the screen or set colours for the title, which appears in the colours in force;
// PaintScreen provides both.
void PaintDetailScreen(frame::Frame& f) {
  const frame::MivoTail& tail = f.area.mivo;
  const std::string& title = tail.EntryScreenTitle[kDetailScreen];
  PrintAt(f, 1, 1, Blanks(frame::CentreOffset(80, title)) + title);
  RtTextColours(f.common.AltForegroundA, f.common.NormalForeground);
  // The page number has two places, so from page 100 on it shows as "**".
  PrintAt(f, 1, 72, "PAGE " + NumberInField(tail.ScreenPage[kDetailScreen], "##"));
  f.MessageText = f.BlanksToLineEnd();
  f.ShowText();
  f.UseHighlightColours();
  PrintAt(f, 2, 1, tail.RuleLine + kRule);
  f.UseReverseColours();
  PrintAt(f, 3, 1, tail.DetailHeading[kDetailScreen]);
  f.UseHighlightColours();
  const int rows = static_cast<int>(tail.ScreenRows[kDetailScreen]);
  PrintAt(f, 4, 1, tail.DetailGridTop);
  // Entry rows start at 5: with ScreenRows 10 they fill rows 5 to 14, and the bottom line falls on
  // row 15.
  PrintAt(f, rows + 5, 1, tail.DetailGridBottom);
  for (int row = 5; row <= rows + 4; ++row) PrintAt(f, row, 1, tail.DetailGridMiddle);
}

std::string NumberInField(double value, const std::string& field) {
  // The suite's masks keep their first position for the sign: one more
  // position in front gives every "#" of the field to a digit.
  const std::string mask = "#" + field;
  std::string out;
  screen::FormatNumber(value, mask, out);
  // A mask returned unchanged, or a digit or sign in the added position, means that the value does
  // not fit; asterisks then fill the field's width.
  if (out == mask || out[0] != ' ') return std::string(field.size(), '*');
  out.erase(0, 1);
  // A value below 1 shows its "0" before the point where there is room.
  const size_t point = out.find('.');
  if (point == std::string::npos || point == 0) return out;
  char& units = out[point - 1];
  if (units == ' ') {
    units = '0';
  } else if (units == '-' && point > 1) {
    // The sign moves one place left to make room for the zero: "-.50" becomes "-0.50". With no
    // place before the sign, the text stays as it is.
    out[point - 2] = '-';
    units = '0';
  }
  return out;
}

// Paints the fixed parts and, on the header and billing screens, the computed amounts; entry field
// values come from ShowAllFields.
void PaintScreen(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine) {
  StartPainting(f);
  switch (CurrentScreen(f)) {
    case kBillingScreen:
      PaintBillingPage(f, s, engine);
      return;
    case kDetailScreen:
      PaintDetailScreen(f);
      return;
    default:
      PaintHeaderScreen(f, s, engine);
  }
}

void PaintHeaderGrid(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine) {
  PaintBillingGrid(f, engine);
  ShowInvoiceTotal(f, s, engine);
}

void PaintBillingPage(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine) {
  PaintBillingGrid(f, engine);
  // The results have to follow the grid, which clears the screen.
  ShowBillingResults(f, s, engine);
}

void PaintBillingGrid(frame::Frame& f, const BillingEngine& engine) {
  switch (CurrentScreen(f)) {
    case kHeaderScreen:
      PaintHeaderGridLines(f);
      return;
    case kBillingScreen:
      PaintBillingPageGrid(f, engine);
      return;
    default:
      return;
  }
}

void ShowInvoiceTotal(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine) {
  const int line = engine.InvoiceTotalLine();
  // A line number outside 1 to kBillingLines shows a total of 0 instead of reading outside the
  // results.
  const double total = line >= 1 && line <= records::kBillingLines ? s.BillingResults[static_cast<size_t>(line)] : 0;
  RtTextColours(f.common.NormalForeground, f.common.NormalBackground);
  // The parts add up to 79 columns (32 + 14 + 12 + 21); the blanks printed next clear what is left
  // of the row.
  PrintAt(f, kTotalRow, 1, Blanks(32) + "INVOICE TOTAL:" + NumberInField(total, kTotalField) + Blanks(21));
  f.MessageText = f.BlanksToLineEnd();
  f.ShowText();
}

void ShowAllFields(frame::Frame& f, const InvoiceEntryState& s) {
  const frame::MivoTail& tail = f.area.mivo;
  const int screen = CurrentScreen(f);
  const ValuePair at_rest{f.common.NormalBackground, f.common.NormalForeground};
  const size_t sc = static_cast<size_t>(screen);
  for (int r = 1; r <= static_cast<int>(tail.ScreenRows[sc]); ++r) {
    // A blank record is skipped, not erased, so old values stay visible unless the screen was
    // painted afresh.
    if (rt::IsBlank(tail.EntryRecord[static_cast<size_t>(SelectEntryRecord(tail, screen, r))])) continue;
    for (int n = static_cast<int>(tail.ScreenFirstField[sc]); n <= static_cast<int>(tail.ScreenLastField[sc]); ++n)
      if (tail.FieldFlagB[At(screen, n)] != frame::kHiddenField) ShowFieldText(f, screen, n, r, at_rest, false);
  }
  if (screen == kHeaderScreen) ShowCreditMemoCaption(f, s);
}

void ShowCreditMemoCaption(frame::Frame& f, const InvoiceEntryState& s) {
  const int screen = CurrentScreen(f);
  if (screen == kDetailScreen) return;
  f.UseReverseColours();
  int row = 2, column = 3;
  if (screen == kBillingScreen) {
    row = 1;
    column = 1;
    f.UseNormalColours();
  }
  // Blanks of the caption's length are printed when InvoiceSign is not -1, which removes a caption
  // shown earlier.
  std::string caption = Blanks(static_cast<int>(std::string(kCreditMemoCaption).size()));
  if (s.InvoiceSign == -1) {
    f.UseHighlightColours();
    caption = kCreditMemoCaption;
  }
  PrintAt(f, row, column, caption);
}

// Uses the colours the caller has set. A number outside 1 to ActionCount paints nothing, so
// ShowActionBar can pass its numbers unchecked.
void ShowActionItem(frame::Frame& f, int k) {
  const frame::MivoTail& tail = f.area.mivo;
  if (k < 1 || k > static_cast<int>(tail.ActionCount)) return;
  PrintAt(f, static_cast<int>(tail.FieldRow[At(CurrentScreen(f), 1)]),
          static_cast<int>(tail.ActionColumn[static_cast<size_t>(k)]), tail.ActionText[static_cast<size_t>(k)]);
}

void ShowActionBar(frame::Frame& f, int previous) {
  frame::MivoTail& tail = f.area.mivo;
  const int selected = static_cast<int>(tail.ActionIndex);
  f.UseReverseColours();
  // The previous item goes first: when both numbers are the same, the item ends up highlighted.
  ShowActionItem(f, previous);
  f.UseHighlightColours();
  ShowActionItem(f, selected);
  // The second character of the action's text replaces the first character of entry record 1, so "
  // Print" stores "P". The text needs at least two characters; with just one, the record would
  // lose a character. In RedrawScreen this happens before ShowAllFields prints the records.
  if (selected >= 1 && selected <= static_cast<int>(tail.ActionCount))
    tail.EntryRecord[1].replace(0, 1, tail.ActionText[static_cast<size_t>(selected)].substr(1, 1));
  f.UseReverseColours();
}

void ShowPromptLines(frame::Frame& f, int mode) {
  const frame::MivoTail& tail = f.area.mivo;
  // The caller's print mode is put back at the end, since `mode` applies to these two lines only.
  const int16_t kept = f.PrintTextMode;
  f.PrintTextMode = static_cast<int16_t>(mode);
  RtSetColours(f.common.AltForegroundA, f.common.NormalForeground);
  PrintAt(f, 24, 1, tail.RuleLine);
  RtSetColours(f.common.NormalForeground, f.common.NormalBackground);
  // The row is blanked first because a shorter help text would leave the end of the old one
  // standing.
  PrintAt(f, 25, 1, Blanks(kScreenWidth));
  const int screen = CurrentScreen(f);
  const std::string& help = screen == kBillingScreen  ? tail.KeyHelpLine2
                            : screen == kDetailScreen ? tail.KeyHelpLine3
                                                      : tail.KeyHelpLine1;
  PrintAt(f, 25, 1, Blanks(frame::CentreOffset(80, help)) + help);
  f.PrintTextMode = kept;
}

void RefreshPromptLines(frame::Frame& f) { ShowPromptLines(f, f.PrintTextMode); }

void RedrawScreen(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine) {
  // Painting comes first because it clears the screen; values or prompt lines shown before it
  // would be lost.
  PaintScreen(f, s, engine);
  ShowAllFields(f, s);
  RefreshPromptLines(f);
}

}  // namespace billing
