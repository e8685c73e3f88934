// The entry screens' fields as the invoice entry program reads and shows
// them: field f of row r of screen s stands in entry record
// SelectEntryRecord(s, r) from FieldStart for FieldLength characters, and
// at screen row FieldRow + r - 1, column FieldValueCol.
#pragma once

#include <cstdint>
#include <string>

namespace frame {
class Frame;
struct MivoTail;
}

namespace billing {

// The colour words a field value is shown with (background, foreground,
// as UseChosenColours takes them).
struct ValuePair {
  int16_t a = 0;
  int16_t b = 0;
};

// The entry-record index of row r of screen s: s + r + ScreenRecordBase(s).
int SelectEntryRecord(const frame::MivoTail& tail, int screen, int row);

// FieldLength of field `field` of screen `screen`.
int FieldLengthOf(const frame::MivoTail& tail, int screen, int field);

// The text of field `field` of screen `screen` on row `row`, and its
// replacement (cut or blank-padded to the field's length).
std::string FieldText(const frame::MivoTail& tail, int screen, int field, int row);
void SetFieldText(frame::MivoTail& tail, int screen, int field, int row, const std::string& text);

// Prints the field's characters from its entry record at its row and value
// column with `pair`: FieldLength - FieldExtraB of them, or all with `full`.
void ShowFieldText(frame::Frame& f, int screen, int field, int row, ValuePair pair, bool full);

}  // namespace billing
