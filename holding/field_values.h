// TEKAMNT's three forms of a field: its text in the screen image, its field
// value (a number for entry types 1, 2 and 4, a text for the others) and
// its bytes in the record, back to back in table order. The conversions are
// driven by the field table alone. Also the choice sets of the
// single-character choice entries (yes / no, cost types, application codes).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "frame/jobcost_area.h"
#include "frame/jobcost_config.h"
#include "holding/field_table_file.h"

namespace holding {

struct FieldValues {
  std::array<double, kMaxEntries + 1> number{};
  std::array<std::string, kMaxEntries + 1> text{};
};

// Entry e's characters in the screen image, and writing them (cut or
// blank-padded to the entry's length).
std::string EntryText(const FieldTable& t, const std::string& image, int e);
void SetEntryText(const FieldTable& t, std::string& image, int e, std::string_view text);

// Every entry's value from the screen image: a text as it stands, a number
// as the leading number of its characters (0 when there is none).
void ScreenToFieldValues(const FieldTable& t, const std::string& image, FieldValues& v);
// The data entries' values from the record; a single is read through its
// decimal text, so that 0.1 stays 0.1.
void RecordToFieldValues(const FieldTable& t, std::string_view record, FieldValues& v);
// The record from the data entries' values: `record` becomes blanks of its
// own length with every entry written. A whole number outside -32768 to
// 32767 raises run-time error 6 (overflow).
void FieldValuesToRecord(const FieldTable& t, const FieldValues& v, std::string& record);
// The value of entry e into its place in the screen image: a text as it
// is, a number rounded to three decimals (and kept so), "0" below 0.001,
// else its number text left-justified (a positive one without its blank).
void FormatFieldForDisplay(const FieldTable& t, int e, FieldValues& v, std::string& image);
// The value of entry e as key bytes: its text, or its number as a 2-byte
// integer, 4-byte single or 8-byte double by its type.
std::string KeyValue(const FieldTable& t, int e, const FieldValues& v);

// A choice set: the allowed characters, one caption each, then the caption
// for a character not allowed, and the colour of the captions.
struct ChoiceSet {
  std::string allowed;
  std::vector<std::string> captions;
  int16_t colour = 0;
};

inline constexpr int kChoiceCodeBase = 50;
inline constexpr int kChoiceSets = 13;

struct ChoiceSets {
  std::array<ChoiceSet, kChoiceSets + 1> set{};  // 1-based; empty sets refuse every character
};

// Sets 1 (yes / no) and 5 (application codes).
void SetupCodeChoiceSets(ChoiceSets& sets, const frame::JobCostCommon& c);
// Set 2: the cost types in use (every type whose class is not 1), each
// with two blanks and its 15-character name.
void SetupCostTypeChoices(ChoiceSets& sets, const frame::JobCostConfig& config,
                          const frame::JobCostCommon& c);

}  // namespace holding
