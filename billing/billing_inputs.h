// The billing inputs of a progress bill: the job's contract and billing
// totals from its job income records, and its costs and units, summed
// from the cost transactions of the invoice's period (with payables costs
// from the holding file when the cost filter asks for it) or taken from
// its cost totals to date. Each figure goes to column 1 (the original
// contract, the base job) or column 2 (the change orders, job-number
// level 5).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "billing/billing_format.h"
#include "billing/jobcost_files.h"
#include "records/invoice_record.h"
#include "frame/jobcost_area.h"

namespace frame {
class Frame;
}

namespace billing {

inline constexpr int kInputTableRows = 20;

// Rows 1-20 by columns 1-2: rows 1-16 gathered, row 17 the format's two
// constants, rows 18-20 stay 0.
struct BillingInputTable {
  std::array<std::array<double, 3>, kInputTableRows + 1> cell{};
  double& at(int row, int column) { return cell[static_cast<size_t>(row)][static_cast<size_t>(column)]; }
  double at(int row, int column) const {
    return cell[static_cast<size_t>(row)][static_cast<size_t>(column)];
  }
  void Clear() { cell = {}; }
  // The inputs stored in an invoice header (rows 1-17; rows 18-20 are 0).
  static BillingInputTable FromHeader(const records::InvoiceHeaderRecord& header);
};

// What the billing takes from the invoice header.
struct InvoiceBillingKeys {
  std::string job_number;   // header 1-20: levels 1-5
  std::string from_date;    // MMDDYY, the first day of the billed period (blank: no limit)
  std::string thru_date;    // MMDDYY, the last day (blank or "000000": no limit)
  std::string billing_key;  // the invoice's billing format

  static InvoiceBillingKeys FromHeader(const records::InvoiceHeaderRecord& header);
};

// The keys of one gathering, from the header's job number and the level
// structure.
struct JobKeys {
  std::string job_key;       // positions 1 to JobKeyLength
  std::string level5;        // the last LevelLength(5) characters of the job key
  std::string base_key;      // the job key without its level-5 part
  std::string walk_key;      // the base key, normalised (trailing blanks dropped)
  std::string change_order;  // level5, normalised: "" for the base job
  int level5_start = 0;      // LevelStart(5)
  int level5_length = 0;     // LevelLength(5)

  // The walk key and the change order pass through the frame's
  // NormaliseWorkText, as every walk key of the programs does.
  static JobKeys Of(frame::Frame& f, std::string_view job_number);
  // The column of a cost record whose job number is `record_job`: 1 for a
  // blank level-5 part (and always without level 5), 2 for another one,
  // 0 (left out) when the invoice is for a change order and the record
  // for a different one.
  int ColumnOf(std::string_view record_job) const;
  // The record's level-5 part.
  std::string Level5Of(std::string_view record_job) const;
};

// The period as YYMMDD texts: from as it stands (blanks stay blanks, below
// every date), a thru date of blanks or "000000" as "999999".
struct BillingPeriod {
  std::string from;
  std::string thru;
  static BillingPeriod Of(const InvoiceBillingKeys& invoice);
  // MMDDYY as YYMMDD.
  static std::string Ordered(std::string_view mmddyy);
  bool Contains(std::string_view mmddyy) const;
};

// The number (1-7) of the cost type whose code is `code`, or 0 when it is
// no code of types 1-7. The codes are CostTypeText(k, 0) of the tail.
int CostTypeNumber(std::string_view code, const frame::MivoTail& tail);

// Adds amount and units into the row of cost type `code` in `column`:
// type 1 amount row 7 / units row 13, 2: 8 / 14, 3: 9 / 15, 4: 10,
// 5: 11, 6: 12, 7: 16; any other code adds nothing.
void ClassifyCostTransaction(std::string_view code, double units, double amount, int column,
                             const frame::MivoTail& tail, BillingInputTable& inputs);

// Rows 1-6 of one job income record into `column`.
void AddJobIncomeAmounts(const records::JobIncomeRecord& income, int column, BillingInputTable& inputs);

// The fourth real of blocks 1-10 of one cost totals record into `column`
// (block 1 row 13, 2 row 7, 3 row 14, 4 row 8, 5 row 15, 6 row 9, 7 row 10,
// 8 row 11, 9 row 12, 10 row 16).
void AddCostTotals(const records::CostTotalsRecord& totals, int column, BillingInputTable& inputs);

// A job-cost record the gathering takes whose amount, units or total is
// not a finite number (the file holds damage no bill may use).
struct AmountFault {
  int file = 0;           // its file number; 0 while every value was a number
  std::string file_name;  // the file's bare name
  std::string key;        // the record's key
  bool ok() const { return file == 0; }
  // One line for the message line, naming the file and the record.
  std::string Message() const;
  // The fault of the record of open file `file` under `key`.
  static AmountFault Of(frame::Frame& f, int file, const std::string& key);
};

// Clears the table and gathers rows 1-16 for the invoice through the
// frame's record-manager call on files 15, 17, 18 and 21 (the job-cost
// configuration is the frame's tail); row 17 takes the format's two
// constants. `hold_costs` says that payables costs come from the holding
// file instead of from the transactions of source "2" (the cost filter's
// line 3 with the holding file open); it acts on the transactions path
// only. A record taken whose values are not all finite numbers stops the
// gathering: the fault names it and the table is left clear.
AmountFault GatherJobCostAmounts(frame::Frame& f, const InvoiceBillingKeys& invoice,
                                 const BillingFormat& format, bool hold_costs,
                                 BillingInputTable& inputs);

}  // namespace billing
