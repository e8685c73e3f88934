// A billing format as the billing engine holds it once loaded: the three
// load flags, the seventeen rows' captions and variable names, the two
// constants of row 17 and the fourteen formula lines, over the records of
// MIVOBIL1 and MIVOBIL2.
#pragma once

#include <string>

#include "records/billing_format_record.h"

namespace frame {
class Frame;
}

namespace billing {

inline constexpr int kInputRows = records::kVariableRows;
inline constexpr int kFormulaLines = records::kFormulaLines;

struct BillingFormat {
  records::BillingFormatHeader header = records::UnpackFormatHeader("");
  records::BillingFormatDetail detail = records::UnpackFormatDetail("");

  // Load original-contract detail (position 33): "Y", "N", "1"-"4".
  const std::string& OriginalDetail() const { return header.load_original; }
  // Load change-order detail (position 34).
  const std::string& ChangeDetail() const { return header.load_change_orders; }
  // "ACCUM TOTALS BASED ON DETAIL" (position 35): "Y" gathers the costs
  // from the transactions, anything else from the cost totals.
  const std::string& Accumulate() const { return header.accumulate_detail; }
  // Row r's caption: a blank, the 10-character row name, a blank.
  std::string RowCaption(int row) const;
  // The variable of row r (1-17), column c (1 original contract, 2 change
  // orders), 5 characters as stored.
  const std::string& VariableName(int row, int column) const;
  // Row 17's value of column c: the format's constants.
  double Constant(int column) const;
  const records::FormulaLine& Line(int line) const {
    return detail.lines[static_cast<size_t>(line)];
  }
};

// The data side of loading the format `billing_key` (2 characters): get
// equal on key 0 of MIVOBIL1 (file 25), then of MIVOBIL2 (file 26),
// through the frame. Returns true when the header record was found (the
// caller's FormatLoaded); `format` is then that format, with fourteen
// blank lines when the detail record is missing. Not found: `format` is
// blank (flags, names, lines) with constants 0. A line whose J/C flag is
// "B" sets `invoice_total_line` to its number (the last such line wins);
// a format without one leaves it as it was.
bool LoadBillingFormat(frame::Frame& f, const std::string& billing_key, BillingFormat& format,
                       int& invoice_total_line);

}  // namespace billing
