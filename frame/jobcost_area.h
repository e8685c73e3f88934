// The hand-over area of the job-cost programs (MIVO, MIVOMNT, MIVOBILL,
// MIVOPOST, TEKAMNT, DURAENT) and of the menus that start them: a common
// part that the menus fill, MIVO's tail for MIVOBILL and DURAENT's tail
// that its caller sets. Every program of the family sees each variable at
// the same place; the order of VisitFields is that order, and the session
// image stores the fields in it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/billing_formula_tables.h"
#include "runtime/handover_area.h"

namespace frame {

// The highest valid file number, not a count: the file table arrays below have 41 elements, and
// their sizes must change together with it.
constexpr int kLastFileNumber = 40;

struct JobCostCommon {
  // A float holds every whole number up to 16777216 exactly, so a segment up to 65535 fits here,
  // which it would not in int16_t.
  float SharedAreaSegment = 0;
  int16_t NormalForeground = 0;
  std::string Blanks;
  float CursorStopLine = 0;
  float CursorStartLine = 0;
  std::string KeyLeft;
  std::string KeyRight;
  std::string Today;
  std::string KeyDelete;
  float ErrorPauseCount = 0;
  // Distance from SharedAreaOffset to the drive letters in the shared area. They stand in pairs,
  // data drive then work drive, one pair per code in ModuleCodes.
  int16_t DriveTableOffset = 0;
  std::string KeyEnter;
  std::string KeyEscape;
  int16_t AltForegroundB = 0;
  int16_t AltForegroundC = 0;
  int16_t NormalBackground = 0;
  std::string KeyLastField;
  int16_t AltForegroundA = 0;
  std::string KeyFirstField;
  std::string KeyInsert;
  std::string KeyNextGroup;
  std::string KeyPreviousGroup;
  float SharedAreaOffset = 0;
  // Two letters and a blank per module, and the place in the text selects the drive pair. In "AR
  // JC AP " the code JC starts at index 3, so it is entry 1 and its letters are bytes 2 and 3 of
  // the drive table.
  std::string ModuleCodes;
  int16_t AltForegroundD = 0;
  int16_t LockDelayCount = 0;
  // How often a locked record is tried again before the user is asked; a value below zero acts as
  // zero.
  int16_t LockRetryLimit = 0;
  std::string KeyScreen1;
  std::string KeyScreen2;
  std::string KeyScreen3;
  // Element 0 is not a message but the user's right, where exactly "R" means read-only.
  std::array<std::string, 101> StatusText{};
  std::string RootPath;
  std::string InitialFilesDir;
  // Directory names below RootPath, by index: 0 for data files, 1 for work files, 2 for the
  // application's own dotted files.
  std::array<std::string, 3> SubDir{};
  // The file table: one element of each array per file number 0-40.
  std::array<std::string, 41> FilePath{};
  // 0 marks a free slot. Before an open the caller stores a negative value that chooses the kind
  // of file; afterwards 1 means open without a field buffer and a higher value open with one,
  // while a local file keeps -3.
  std::array<int16_t, 41> FileStatus{};
  std::array<std::string, 41> FileName{};
  // Raw record bytes that may include zero bytes, so the length of the string counts and it must
  // not be handled as a C string.
  std::array<std::string, 41> RecordBuffer{};
  std::array<float, 41> FieldBufferLength{};
  std::array<float, 41> RecordLength{};
  std::array<std::string, 21> FieldKeyTable{};  // 17 FieldEchoText, 20 AppPrefix
  std::string KeyReaderOption;
  float AgingLimit1 = 0;
  float AgingLimit2 = 0;
  float AgingLimit3 = 0;
  std::string JobLookupMode;

  // Serves saving and loading alike, since the visitor decides whether a field is read or written.
  // A member left out here would come back from a load with its initial value, because Load fills
  // fresh parts and moves them in whole.
  template <class V>
  void VisitFields(V& v) {
    v(SharedAreaSegment); v(NormalForeground); v(Blanks); v(CursorStopLine);
    v(CursorStartLine); v(KeyLeft); v(KeyRight); v(Today); v(KeyDelete);
    v(ErrorPauseCount); v(DriveTableOffset); v(KeyEnter); v(KeyEscape);
    v(AltForegroundB); v(AltForegroundC); v(NormalBackground); v(KeyLastField);
    v(AltForegroundA); v(KeyFirstField); v(KeyInsert); v(KeyNextGroup);
    v(KeyPreviousGroup); v(SharedAreaOffset); v(ModuleCodes); v(AltForegroundD);
    v(LockDelayCount); v(LockRetryLimit); v(KeyScreen1); v(KeyScreen2);
    v(KeyScreen3); v(StatusText); v(RootPath); v(InitialFilesDir); v(SubDir);
    v(FilePath); v(FileStatus); v(FileName); v(RecordBuffer);
    v(FieldBufferLength); v(RecordLength); v(FieldKeyTable); v(KeyReaderOption);
    v(AgingLimit1); v(AgingLimit2); v(AgingLimit3); v(JobLookupMode);
  }
};

// Set by the program that starts DURAENT.
struct DuraentTail {
  float EntryMode = 0;  // 0 enter, 1 correct
  float SelectKeyNumber = 0;
  std::array<float, 3> FilterType{};
  std::array<float, 3> FilterPos{};
  std::array<float, 3> FilterLen{};
  std::string ScreenTitle;
  float InitFileFlagA = 0;
  float InitFileFlagB = 0;
  std::array<std::string, 10> FilterValue{};

  template <class V>
  void VisitFields(V& v) {
    v(EntryMode); v(SelectKeyNumber); v(FilterType); v(FilterPos); v(FilterLen);
    v(ScreenTitle); v(InitFileFlagA); v(InitFileFlagB); v(FilterValue);
  }
};

// Written by MIVO on every run, read and updated by MIVOBILL.
struct MivoTail {
  std::string StartOfKeyText;
  std::string CountryCaption;
  float ActionIndex = 0;
  float LineWidth = 0;
  std::string EndOfKeyText;
  float HeaderPartOneLength = 0;
  float HeaderPartTwoLength = 0;
  float LinePartLength = 0;
  // A frame whose form has key_in_area set uses this and KeyNumber as its own key, so the key
  // reaches the next program with the area.
  std::string KeyBuffer;
  int16_t KeyNumber = 0;
  float ActionCount = 0;
  float InvoiceCounterValue = 0;
  std::string NoKeyText;
  std::string EscToMenuText;
  std::string QuoteText;
  std::string NotFoundText;
  double TypedNumberScale = 0;
  std::string RuleLine;
  float CurrentScreen = 0;
  std::string StateCaption;
  std::array<std::string, 9> ActionText{};
  std::array<float, 9> ActionColumn{};
  std::array<float, 24> FieldGroupStart{};
  std::array<float, 4> ScreenPage{};
  std::array<float, 4> ScreenPageCount{};
  std::array<std::string, 4> DetailHeading{};
  std::array<float, 4> ScreenRows{};
  std::array<float, 4> ScreenRecordBase{};
  std::array<float, 4> ScreenFirstField{};
  std::array<float, 4> ScreenLastField{};
  std::array<std::string, 4> EntryScreenTitle{};
  std::array<float, 4> ScreenGroupCount{};
  std::array<float, 204> FieldFlagB{};
  std::array<std::string, 204> FieldLabel{};
  std::array<float, 204> FieldRow{};
  std::array<float, 204> FieldLabelCol{};
  std::array<float, 204> FieldValueCol{};
  std::array<float, 204> FieldLength{};
  std::array<float, 204> FieldExtraA{};
  std::array<float, 204> FieldExtraB{};
  std::array<float, 204> FieldStart{};
  std::array<float, 204> FieldType{};
  std::array<int16_t, 204> FieldKeyNo{};
  std::string KeyHelpLine1;
  std::string KeyHelpLine2;
  std::string KeyHelpLine3;
  std::array<std::string, 21> EntryRecord{};
  std::string HeaderGridLineA;
  std::string HeaderGridLineB;
  std::string DetailGridTop;
  std::string DetailGridMiddle;
  std::string DetailGridBottom;
  std::array<float, 204> FieldFlagC{};
  std::string DetailScratch;
  // Element 0 is the width of the whole job number, 1 to 5 are the levels of the job key, with 0
  // for a level not in use, and 6 is the unit, which is fixed at 2.
  std::array<int16_t, 7> LevelLength{};
  std::array<std::string, 7> LevelShortCaption{};
  std::array<std::string, 7> LevelLongCaption{};
  // Start of each level in the job key, counted from 1; element 0 is not used. Lengths 3, 4 and 2
  // give the starts 1, 4 and 8.
  std::array<int16_t, 6> LevelStart{};
  // CostTypeText(i, j) is element i + 16 * j: the first index varies fastest.
  std::array<std::string, 32> CostTypeText{};
  // Has the same index as the first index of CostTypeText: type 3 has its class in element 3, its
  // code in CostTypeText[3] and its name in CostTypeText[19].
  std::array<int16_t, 16> CostTypeClass{};
  // Sum of the lengths of levels 1 to 5; elements 0 and 6 of LevelLength do not count.
  int16_t JobKeyLength = 0;
  // From 1 to 5, and 1 when the control record names no level that is in use.
  int16_t BillingLevel = 0;
  std::array<float, 13> DaysBeforeMonth{};
  // BillingFormulaCode, BillingVarName, BillingVarValue, BillingConst and
  // FormulaConstCount, in this order.
  BillingFormulaTables formulas;
  int16_t HoldFileOpen = 0;

  // The formula tables visit their own fields in the middle of this list, so a change to their
  // layout also moves HoldFileOpen in the saved image.
  template <class V>
  void VisitFields(V& v) {
    v(StartOfKeyText); v(CountryCaption); v(ActionIndex); v(LineWidth);
    v(EndOfKeyText); v(HeaderPartOneLength); v(HeaderPartTwoLength);
    v(LinePartLength); v(KeyBuffer); v(KeyNumber); v(ActionCount);
    v(InvoiceCounterValue); v(NoKeyText); v(EscToMenuText); v(QuoteText);
    v(NotFoundText); v(TypedNumberScale); v(RuleLine); v(CurrentScreen);
    v(StateCaption); v(ActionText); v(ActionColumn); v(FieldGroupStart);
    v(ScreenPage); v(ScreenPageCount); v(DetailHeading); v(ScreenRows);
    v(ScreenRecordBase); v(ScreenFirstField); v(ScreenLastField);
    v(EntryScreenTitle); v(ScreenGroupCount); v(FieldFlagB); v(FieldLabel);
    v(FieldRow); v(FieldLabelCol); v(FieldValueCol); v(FieldLength);
    v(FieldExtraA); v(FieldExtraB); v(FieldStart); v(FieldType); v(FieldKeyNo);
    v(KeyHelpLine1); v(KeyHelpLine2); v(KeyHelpLine3); v(EntryRecord);
    v(HeaderGridLineA); v(HeaderGridLineB); v(DetailGridTop);
    v(DetailGridMiddle); v(DetailGridBottom); v(FieldFlagC); v(DetailScratch);
    v(LevelLength); v(LevelShortCaption); v(LevelLongCaption); v(LevelStart);
    v(CostTypeText); v(CostTypeClass); v(JobKeyLength); v(BillingLevel);
    v(DaysBeforeMonth); formulas.VisitFields(v); v(HoldFileOpen);
  }
};

// The parts are plain members that programs and frames change directly. Save and Load carry all
// three as one image, and Load returns false and keeps the present values when the blob does not
// fit this layout.
struct JobCostArea : rt::HandOverArea {
  JobCostCommon common;
  MivoTail mivo;
  DuraentTail duraent;

  rt::Family family() const override { return rt::Family::kJobCost; }
  std::string Save() const override;
  bool Load(const std::string& blob) override;
};

}  // namespace frame
