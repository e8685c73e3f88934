// The print engine of the print runs MIVOIVP1 (summary pages) and MIVOIVP2
// (detail pages): the value side (the form's files, joins, the system
// records, combines, formulas, sum fields and the text of every placed
// field) and the layout side (windows, printer lines with their control
// strings, pages, the output channel and the network printer). It works
// on the form page the front end loaded into the hand-over area; its own
// state lives in PrintEngine. Routines that write output give 0 or the
// run-time error number of the failed write, for the run's error trap.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "formslib/forms_area.h"
#include "formslib/print_routines.h"
#include "printrun/output_channel.h"

namespace printrun {

inline constexpr int kCombineLines = 13;
inline constexpr int kSumFieldLimit = 25;
inline constexpr int kLineWidth = 140;
inline constexpr int kSystemRecordLength[3] = {0, 217, 200};
inline constexpr char kSumFieldMark = '\xE4';
inline constexpr char kFlagTrim = '\x01';  // combine and mask flag: drop what is blank
inline constexpr char kFlagKeep = '\x02';

// A field placement of a text window, as the loader stores it.
struct Placement {
  int line = 0;
  int column = 0;
  int width = 0;
  int attribute = 0;
  std::string name;
  std::string mask;
  std::string tag;
};
Placement DecodePlacement(const std::string& entry);

// A placement of a window as the run prints it: decoded, with the field
// it names looked up among the fields of data window `data_window`.
struct PlacedField {
  Placement placement;
  int data_window = 0;
  forms::FieldDescriptor field;
};

struct VerticalCombinePlacement {
  bool recorded = false;
  int line = 0;
  int column = 0;
  int attribute = 0;
  std::string tag;
};

struct PrintEngine {
  PrintEngine(forms::FormsCommon& a, bool summary) : area(a), summary_run(summary) {}

  forms::FormsCommon& area;
  bool summary_run;  // the summary run: no sum fields
  std::array<std::string, 3> SystemRecord{};
  // MultiLine[w][k][n]: line n of combine k of data window w.
  std::array<std::array<std::array<std::string, kCombineLines + 1>, forms::kCombineLimit + 1>, 3> MultiLine{};
  std::array<std::string, kSumFieldLimit + 1> SumFieldName{};
  std::array<std::string, kSumFieldLimit + 1> SumMask{};
  std::array<double, kSumFieldLimit + 1> SumTotal{};
  std::array<VerticalCombinePlacement, forms::kCombineLimit + 1> VerticalCombine{};
  std::string LineKey;
  int PageNumber = 1;
  OutputChannel channel;

  // File number of file `file_index` (0-based) of data window `w`.
  int FileNumber(int w, int file_index) const;
  // The placements of text window `tw` (1-3) with their fields in data
  // window `dw`, by line (in the form's order within a line), decoded and
  // looked up the first time the window prints from that data window: the
  // form page stays as it is while a run prints.
  const std::vector<PlacedField>& Placements(int tw, int dw);

 private:
  std::array<std::vector<PlacedField>, forms::kWindows + 1> placements_{};
  std::array<int, forms::kWindows + 1> placements_window_{};  // 0: not decoded yet
};

// ---- Values --------------------------------------------------------------

// Opens every file of data window 1, then of 2, under base(w) + k - 1;
// the first failing status ends it (files opened so far stay open).
void OpenFormFiles(PrintEngine& e, int16_t& status);
void CloseFormFiles(PrintEngine& e, int16_t& status);
// LineKey := the master record's TRANS number.
void SetLineKey(PrintEngine& e);
// SystemRecord(w) from the current records, page number PageNumber.
void BuildSystemRecord(PrintEngine& e, int w);
// Window 1 only, page number 1.
void BuildSummarySystemRecord(PrintEngine& e, int w);
void ReadJoinFiles(PrintEngine& e, int w);
void ClearCombineLines(PrintEngine& e);
void EvaluateCombines(PrintEngine& e, int w);
// The join key a horizontal combine gives: every literal kept; "" when
// `name` names no horizontal combine of the window.
std::string HorizontalCombineValue(PrintEngine& e, int w, const std::string& name);
void LoadFormulaValues(PrintEngine& e, int w);
void EvaluateFormFormulas(PrintEngine& e, int w);
// The sum list from the footer's placements (detail run), totals 0.
void SetUpSumFields(PrintEngine& e);
void ResetSumTotals(PrintEngine& e);
// Adds the current item's values to the totals. A value that does not fit
// its sum mask adds its value rounded to the mask's decimals.
void ComputeSumFields(PrintEngine& e);
// The formatted text of the field `name` of data window `w`. The
// placement (line, column, attribute, tag) is recorded for a vertical
// combine when `placed`. A name without a descriptor, a formula or
// combine that is not there, gives "". The summary run has no sum fields.
std::string FieldValue(PrintEngine& e, int w, const std::string& name, const std::string& mask,
                       const Placement* placed = nullptr);
// FieldValue of a placed field, whose field was looked up with it.
std::string PlacedFieldValue(PrintEngine& e, int w, const PlacedField& placed);
std::string MaskText(const std::string& value, const std::string& mask, char flag);
std::string CodeText(PrintEngine& e, int key_number, const std::string& code);
std::string LevelDescriptions(PrintEngine& e, const std::string& job_number);
std::string CostTypeName(const forms::FormsCommon& area, const std::string& code);
std::string BodyFieldMask(const forms::FormsCommon& area, const std::string& name);
// Blanks of the result's length when the billing line of the amount at
// `start` has no description.
void BlankAmountWithoutDescription(const PrintEngine& e, int start, std::string& result);

// ---- Layout --------------------------------------------------------------

// The status word at row 22, column 68 (10 columns) and the customer name
// at row 22, column 17 (40 columns), in the print programs' colours.
void ShowStatus(const std::string& text);
void ShowCurrentInvoice(const std::string& text);

int PrintWindow(PrintEngine& e, const std::string& title, int line_count, int text_window, int data_window,
                bool place_fields);
int PrintAttributedLine(PrintEngine& e, const std::string& line);
int PrintFillerLines(PrintEngine& e, int count);
// All detail pages of the current master record (LineKey set).
int PrintInvoiceDetail(PrintEngine& e);
// The summary page of the current master record (system record 1 built).
int PrintInvoiceSummary(PrintEngine& e);
// Printer string `index` (1-19) on device 1; nothing otherwise.
int SendControl(PrintEngine& e, int index);

// 0, or the status of the redirection to NetServer's queue (device 1).
void CheckNetworkPrinter(const forms::FormsCommon& area, int16_t& status);
void CancelNetworkPrinter(const forms::FormsCommon& area);

}  // namespace printrun
