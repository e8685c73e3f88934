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

// Screen-1 fields that the program names (the header's TRANS field is
// kTransField of invoice_persistence.h).
namespace header_field {
inline constexpr int kFirstJob = 2;  // the job-number fields 2-6
inline constexpr int kLastJob = 6;
inline constexpr int kCustomerNumber = 7;
inline constexpr int kCustomerName = 8;
inline constexpr int kLastCustomer = 16;  // the customer's fields 7-16
inline constexpr int kFromDate = 25;
inline constexpr int kThruDate = 28;
inline constexpr int kContractDate = 31;
inline constexpr int kContractNumber = 34;
inline constexpr int kTerms = 37;  // then FOB and ship-via
inline constexpr int kShipVia = 39;
inline constexpr int kBillingKey = 40;
inline constexpr int kTerritory = 41;
inline constexpr int kSalesperson = 42;
inline constexpr int kComment = 43;
inline constexpr int kClass = 44;
}  // namespace header_field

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

// Prints `text` at (row, column) in the current colours.
void PrintAt(frame::Frame& f, int row, int column, const std::string& text);

// Prints the field's characters from its entry record at its row and value
// column with `pair`: FieldLength - FieldExtraB of them, or all with `full`.
void ShowFieldText(frame::Frame& f, int screen, int field, int row, ValuePair pair, bool full);

}  // namespace billing
