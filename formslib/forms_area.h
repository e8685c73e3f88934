// The hand-over area of the print programs (MIVOIVPT, MIVOIVP1, MIVOIVP2,
// MIVOIVP3): the record-manager layer's tables, the loaded form page, the
// print parameters and the printer strings. Every program of the family
// sees each variable at the same place; the order of VisitFields is that
// order. Arrays are indexed from 1 as the programs count (element 0 is
// unused), except PrinterControl, whose element 0 is the network queue.
// A two-subscript table (w, i) is written [w][i].
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "runtime/handover_area.h"

namespace forms {

inline constexpr int kLastRmFile = 30;
inline constexpr int kWindows = 3;           // 1 header, 2 body, 3 footer
inline constexpr int kDataWindows = 2;       // 1 header and footer, 2 items
inline constexpr int kPlacementLimit = 50;   // per window
inline constexpr int kTextLineLimit = 67;    // line n of a window at n + 1
inline constexpr int kFieldLimit = 250;      // per data window
inline constexpr int kFileLimit = 5;         // files and joins per data window
inline constexpr int kCombineLimit = 10;     // combines per data window
inline constexpr int kFormulaLimit = 10;     // formulas per data window
inline constexpr int kFormulaVarLimit = 50;  // variables per formula set
inline constexpr int kFormulaConstLimit = 100;
inline constexpr int kFormulaCodeLimit = 30;
inline constexpr int kCostTypes = 13;
inline constexpr int kControlStrings = 19;

template <class T, int N>
using Table1 = std::array<T, N + 1>;
template <class T, int W, int N>
using Table2 = std::array<std::array<T, N + 1>, W + 1>;

struct FormsCommon : rt::HandOverArea {
  Table1<std::string, kLastRmFile> RmData{};
  Table1<std::string, kLastRmFile> RmKey{};
  Table1<int16_t, kLastRmFile> RmRecLen{};
  Table1<int16_t, kLastRmFile> RmOpenFlag{};
  Table1<int16_t, kLastRmFile> RmKeyNum{};
  int16_t FormNumber = 0;
  std::string FormTitle;
  int16_t FormPage = 0;
  std::string AppCode;
  std::string ProgramName;
  Table2<std::string, kWindows, kPlacementLimit> FormPlacement{};
  Table1<int16_t, kWindows> FormPlacementCount{};
  std::string FormTitleFile;
  std::string FormDefnFile;
  int16_t FormHeaderLines = 0;
  int16_t FormFooterLines = 0;
  int16_t FormPageLength = 0;
  int16_t FormBodyLines = 0;
  int16_t FormTextWidth = 0;
  Table2<std::string, kWindows, kTextLineLimit> FormText{};
  std::string FormEntryR;
  int16_t ActionCode = 0;
  Table2<std::string, 4, kCombineLimit> FormCombine{};  // [w + 2] definitions
  Table1<int16_t, kDataWindows> FormCombineCount{};
  Table2<std::string, kDataWindows, kFieldLimit> FormFieldName{};
  Table2<std::string, kDataWindows, kFieldLimit> FormFieldDesc{};
  Table1<int16_t, kDataWindows> FormFieldCount{};
  Table2<std::string, kDataWindows, kFileLimit> FormFile{};
  Table2<std::string, kDataWindows, kFileLimit> FormJoin{};
  Table1<int16_t, kDataWindows> FormFileCount{};
  Table2<std::string, 4, kFormulaLimit> FormFormula{};  // [w + 2] definitions
  Table1<int16_t, kDataWindows> FormFormulaCount{};
  Table1<int16_t, kWindows> WindowAttribute{};
  Table1<std::string, kWindows> WindowTag{};
  std::string PageEndMode;
  std::string FormEntryV;
  int16_t MasterFile = 0;
  int16_t JoinFileBase = 0;
  // [w][what][k]: what 1 key number, 2 file index (0-based), 3 start, 4 length.
  std::array<Table2<int16_t, 4, kFileLimit>, kDataWindows + 1> JoinLink{};
  Table2<std::string, kDataWindows, kFileLimit> JoinCombine{};
  Table2<std::string, kDataWindows, kFormulaVarLimit> FormulaVarName{};
  Table2<double, kDataWindows, kFormulaVarLimit> FormulaVarValue{};
  Table2<std::string, kDataWindows, kFormulaVarLimit> FormulaVarDesc{};
  Table2<double, kDataWindows, kFormulaLimit> FormulaResult{};
  std::string RunDate;
  int16_t InvoicesPrinted = 0;
  int16_t FillerLines = 0;
  int16_t ArOneFile = 0;
  int16_t ItemsPerPage = 0;
  std::string BillingDate;
  std::string NextInvoiceNo;
  std::string PrintWhich;
  std::string PostTransAs;
  int16_t OutputDevice = 0;
  std::string OutputFile;
  std::string OutputDir;
  std::string PrintListPath;
  std::string BillingDateKey;
  std::string ReprintFrom;
  std::string ReprintTo;
  Table1<std::string, kCostTypes> CostTypeLabel{};
  Table1<int16_t, 5> JobLevelLength{};
  Table1<std::string, kCostTypes> CostTypeCode{};
  std::string PrinterPort;
  std::string NetServer;
  std::array<std::string, kControlStrings + 1> PrinterControl{};
  int16_t DetailStartPage = 0;
  Table1<int16_t, kDataWindows> FormConstCount{};
  Table2<double, kDataWindows, kFormulaConstLimit> FormulaConst{};
  Table2<std::string, kDataWindows, kFormulaCodeLimit> FormulaCode{};

  template <class V>
  void VisitFields(V& v) {
    v(RmData); v(RmKey); v(RmRecLen); v(RmOpenFlag); v(RmKeyNum); v(FormNumber); v(FormTitle);
    v(FormPage); v(AppCode); v(ProgramName); v(FormPlacement); v(FormPlacementCount);
    v(FormTitleFile); v(FormDefnFile); v(FormHeaderLines); v(FormFooterLines); v(FormPageLength);
    v(FormBodyLines); v(FormTextWidth); v(FormText); v(FormEntryR); v(ActionCode); v(FormCombine);
    v(FormCombineCount); v(FormFieldName); v(FormFieldDesc); v(FormFieldCount); v(FormFile);
    v(FormJoin); v(FormFileCount); v(FormFormula); v(FormFormulaCount); v(WindowAttribute);
    v(WindowTag); v(PageEndMode); v(FormEntryV); v(MasterFile); v(JoinFileBase); v(JoinLink);
    v(JoinCombine); v(FormulaVarName); v(FormulaVarValue); v(FormulaVarDesc); v(FormulaResult);
    v(RunDate); v(InvoicesPrinted); v(FillerLines); v(ArOneFile); v(ItemsPerPage); v(BillingDate);
    v(NextInvoiceNo); v(PrintWhich); v(PostTransAs); v(OutputDevice); v(OutputFile); v(OutputDir);
    v(PrintListPath); v(BillingDateKey); v(ReprintFrom); v(ReprintTo); v(CostTypeLabel);
    v(JobLevelLength); v(CostTypeCode); v(PrinterPort); v(NetServer); v(PrinterControl);
    v(DetailStartPage); v(FormConstCount); v(FormulaConst); v(FormulaCode);
  }

  rt::Family family() const override { return rt::Family::kPrint; }
  std::string Save() const override;
  bool Load(const std::string& blob) override;
};

}  // namespace forms
