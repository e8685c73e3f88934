// Filling the invoice's lines from the job's cost transactions (and the
// payables holding records) as the billing format asks: one line per
// transaction, or one summary line per group of the job number down to a
// chosen level, separately for the original contract and the change
// orders. The lines go to the scratch line file (file 20) from record 1,
// the first page of them into the detail rows EntryRecord(3-20).
#pragma once

#include <string>

#include "billing/billing_format.h"
#include "billing/billing_inputs.h"

namespace frame {
class Frame;
}

namespace billing {

inline constexpr int kLinesPerPage = 18;
inline constexpr int kLineTextWidth = 10;  // units and amount texts
inline constexpr int kLinePartLength = 89; // a detail row of the screen

// The 10-character text of a line's units (min_decimals 0) or amount
// (min_decimals 2): the value rounded to five decimals; "0" below 0.001 in
// absolute value; otherwise its DoubleToString text, without the leading
// blank of a positive value. A text longer than 10 characters is made
// again from the value rounded to one decimal fewer, down to
// min_decimals. Returns false when even that does not fit (`text` is
// then the last try).
bool LineNumberText(double value, int min_decimals, std::string& text);

// `value` rounded to five decimals as a field shows it: "0" below 0.001 in
// absolute value, otherwise its DoubleToString text without the leading
// blank of a positive value.
std::string FiveDecimalText(double value);

// A line that could not be made: its units or amount text does not fit,
// or the record it comes from holds units or an amount that is no number.
struct LineFault {
  enum Kind { kNone = 0, kUnitsTooLong = 1, kAmountTooLong = 2, kNotANumber = 3 };
  Kind kind = kNone;
  AmountFault not_a_number;  // kNotANumber: the record whose units or amount is no number
  std::string job_number;  // of the transaction (or the summary group)
  std::string date;        // MMDDYY
  std::string document;
  std::string reference;
  double value = 0;
  // One line for the message line, naming the transaction.
  std::string Message() const;
};

struct LineFilling {
  bool filled = false;  // false: both load flags "N", the lines stay as they were
  int line_count = 0;   // lines written (records 1 to line_count)
  LineFault fault;      // kind != kNone: nothing was written
  bool ok() const { return fault.kind == LineFault::kNone; }
};

// Fills the lines of the invoice after the gathering: the prefix of the
// walk is the gathering's walk key; `filter` narrows the transactions
// (cost types, sources) and, with `hold_costs`, takes the payables costs
// from the holding file instead of from the transactions of source "2".
// Flags "Y" give detail lines, "1"-"4" summary lines grouped by levels 1
// to that digit, "N" none; any other value (a blank) empties the lines.
// The scratch records after the last line up to the end of its page
// become blank, and the detail screen's page count follows the lines
// (UpdateLinePages). When a line cannot be made, nothing is written and
// the fault names the transaction. Raises rt::RuntimeError for a write
// of the scratch file that fails.
LineFilling PostCostDetail(frame::Frame& f, const InvoiceBillingKeys& invoice,
                           const BillingFormat& format, const records::CostFilter& filter,
                           bool hold_costs);

// The data part of the line pages after `count` lines were put into the
// scratch file, for the detail screen (screen 3): its page count becomes
// count / 18 rounded up, at least 1; the records after the last line up
// to the end of its page are written blank, and while there is one page
// the detail rows of those records become blank too (all of them for a
// count of 0).
void UpdateLinePages(frame::Frame& f, int count);

// Scratch record `number` (1-based) of file 20 written from or read into
// `buffer`; a failing write or read raises rt::RuntimeError.
void PutScratchRecord(long number, const std::string& buffer);
std::string GetScratchRecord(long number);
// A detail row of blanks.
std::string BlankRow();

}  // namespace billing
