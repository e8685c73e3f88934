// The two records of a billing format, kept under one two-character
// billing key: the header in MIVOBIL1 (410 bytes: description, loading
// options, seventeen variable rows, the constants of rows 16 and 17) and
// the detail in MIVOBIL2 (1200 bytes: fourteen formula lines with their
// flags and posting accounts). One codec for the formats maintenance, the
// billing program and the posting program.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "records/field_table.h"

namespace records {

inline constexpr int kFormatHeaderLength = 410;
inline constexpr int kFormatDetailLength = 1200;
inline constexpr int kVariableRows = 17;
inline constexpr int kFormulaLines = 14;

// Texts are held at their field widths (blank-padded); Pack cuts or pads
// whatever it is given.
struct VariableRow {
  std::string name;           // 10: the caption the user gives the row
  std::string contract_name;  // 5: formula variable of the original contract
  std::string change_name;    // 5: formula variable of the change orders
  double actual = 0;          // rows 16 and 17 only
  double change_order = 0;    // rows 16 and 17 only
};

struct BillingFormatHeader {
  std::string billing_key;          // 2
  std::string description;          // 30
  std::string load_original;        // 1: "Y", "N", "1"-"4"
  std::string load_change_orders;   // 1: "Y", "N", "1"-"4"
  std::string accumulate_detail;    // 1: "Y", "N"
  std::array<VariableRow, kVariableRows + 1> rows{};  // 1-17
};

struct FormulaLine {
  std::string description;     // 35
  std::string formula;         // 30
  std::string undr;            // 1: "Y", "N" or blank
  std::string jc;              // 1: "R", "B", "N" or blank
  std::string debit_account;   // 8: first part (4) and second part (4)
  std::string credit_account;  // 8
};

struct BillingFormatDetail {
  std::string billing_key;                                 // 2
  std::array<FormulaLine, kFormulaLines + 1> lines{};     // 1-14
};

// The field tables of the two records. The repeated fields are named
// row<row>_name, row<row>_contract_name, row<row>_change_name,
// row<row>_actual and row<row>_change_order (rows 16 and 17), and
// line<line>_description, _formula, _undr, _jc, _debit_account and
// _credit_account.
const Layout<BillingFormatHeader>& FormatHeaderLayout();
const Layout<BillingFormatDetail>& FormatDetailLayout();

// The 410-byte MIVOBIL1 record; uncovered positions are blanks.
std::string PackFormatHeader(const BillingFormatHeader& header);
// Reads a MIVOBIL1 record; a short record reads as blank-filled, a blank
// value field as 0.
BillingFormatHeader UnpackFormatHeader(std::string_view record);

// The 1200-byte MIVOBIL2 record.
std::string PackFormatDetail(const BillingFormatDetail& detail);
BillingFormatDetail UnpackFormatDetail(std::string_view record);

}  // namespace records
