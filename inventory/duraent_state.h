// The state of inventory-to-job-cost entry DURAENT: its files, the
// transaction line's field table laid out for the installation's job-number
// levels, the page in memory over the work file, the editor's place and
// what correct mode loaded.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/file_initialise.h"

namespace inventory {

// File numbers of the file table.
inline constexpr int kItemFile = 1;
inline constexpr int kItemLocationFile = 2;
inline constexpr int kLocationFile = 7;
inline constexpr int kDefaultsFile = 10;
inline constexpr int kWorkFile = 12;
inline constexpr int kTransactionFile = 13;
inline constexpr int kJobFile = 22;  // JCONE while the configuration is read, then JCJOBMST
inline constexpr int kLevelFile = 23;
inline constexpr int kAccountFile = 30;

inline constexpr int kLinesPerPage = 15;
inline constexpr int kLineFields = 17;
inline constexpr int kTypeField = 13;
inline constexpr int kFirstLevelField = 8;
inline constexpr int kLastLevelField = 12;
inline constexpr int kWipFirstPart = 14;
inline constexpr int kWipSecondPart = 15;
inline constexpr int kPurchaseFirstPart = 16;
inline constexpr int kPurchaseSecondPart = 17;
inline constexpr int kMonthField = 5;
inline constexpr int kDateStart = 64;  // 1-based, MMDDYY

inline constexpr int kDateFieldType = 5;
inline constexpr int kAccountFieldType = 6;
inline constexpr int kTextFieldType = 3;
inline constexpr int kHidden = -99;

inline constexpr const char* kNotFoundDescription = "* NOT FOUND * ";

// One field of the transaction line (fields 1-17).
struct LineField {
  int row_offset = 0;  // the field of line k stands on row row_offset + k - 1
  int column = 0;
  int length = 0;
  int type = kTextFieldType;
  int cover_column = 0;
  int cover_cells = 0;
  int start = 0;    // 1-based position in the line
  int hidden = 0;   // kHidden or 0
  int level = 0;    // the job-number level the field holds (1-5), else 0
  int ShownWidth() const { return length - cover_cells; }
  bool IsHidden() const { return hidden == kHidden; }
};

// A record the selection for correction loaded: where it stands in DURA
// and what it held, so that recording deletes it and only it.
struct LoadedRecord {
  std::string position;  // the 4 bytes of get position
  std::string record;    // the 110 bytes as loaded
  bool met = false;      // met again by the walk at recording
};

struct DuraentState {
  // ---- Configuration -----------------------------------------------------
  std::array<int16_t, 7> LevelLength{};
  std::array<std::string, 7> LevelShortCaption{};
  std::array<std::string, 13> CostTypeCode{};
  std::array<std::string, 13> CostTypeText{};
  std::array<int16_t, 13> CostTypeClass{};
  bool AccountsOn = false;
  std::string DefaultWipAccount = std::string(8, ' ');
  std::string DefaultPurchaseAccount = std::string(8, ' ');
  std::string AllowedTypeCodes = std::string(15, ' ');
  std::string DefaultLocation = "00000";
  bool EmptyBeforeRecording = false;  // correct mode with both init flags 1

  // ---- Line layout -------------------------------------------------------
  std::array<LineField, kLineFields + 1> Fields{};
  int FieldCount = kLineFields;
  int Margin = 0;
  std::string DetailHeading, DetailGridTop, DetailGridMiddle, DetailGridBottom;
  std::string KeyHelp;

  // ---- Pages -------------------------------------------------------------
  int CurrentPage = 1;
  int PageCount = 1;
  std::array<std::string, kLinesPerPage + 1> PageLine{};  // 1-15, 106 characters

  // ---- Editor ------------------------------------------------------------
  int LinesChanged = 0;
  int Line = 1;
  int Field = 1;
  int Position = 1;
  bool InsertOn = false;
  int KeyIndex = 0;  // of the last key in FieldKeyTable 1-16, else 0
  std::string LastKey;
  bool Done = false;
  bool BrowsePrevious = false;
  bool BrowseNext = false;
  int TypeIndexShown = 0;

  // ---- Correct mode ------------------------------------------------------
  std::vector<LoadedRecord> Loaded;
  frame::FileInitialise Init;
};

// The line of 106 blanks.
std::string BlankLine();

}  // namespace inventory
