/*
 * Builds the two-column table of contract, billing and cost inputs for one invoice. The entry
 * point at the end clears the table, sets row 17, derives the job keys once and passes them to the
 * gathering helpers, which read one file each and add into that same table. Job income comes
 * first; then either the cost totals or the transactions, followed by the holding file when it is
 * wanted, supply rows 7-16. A helper that meets a non-finite value in a record it takes returns
 * false, and the whole table is emptied so that no partial sum is left in it.
 */
#include "billing/billing_inputs.h"

#include <algorithm>
#include <cmath>

#include "frame/frame.h"
#include "frame/record_reads.h"
#include "recman/status_codes.h"
#include "records/record_fields.h"
#include "runtime/text.h"

namespace billing {
namespace {

using frame::PastPrefix;
using frame::ReadRecord;
using frame::RecordWalk;
using frame::StartsWith;
using records::CostTotalsRecord;
using records::CostTransactionRecord;
using records::HoldRecord;
using records::JobIncomeRecord;
using recman::op::kGetEqual;
using recman::op::kGetGreater;
using recman::op::kGetGreaterOrEqual;
using rt::IsBlank;
using rt::TrimRight;

// Upper limit for the configured key length and level-5 start, which JobKeys::Of clamps to it.
constexpr int kJobNumberWidth = 20;

// Amount row and units row (0: none) of cost types 1-7.
struct CostRows {
  int amount;
  int units;
};
// Indexed by the result of CostTypeNumber; entry 0 is a filler, because a code of no type is
// dropped before the lookup. Type 2 with 5 units and an amount of 80 adds 80 to row 8 and 5 to row
// 14.
constexpr CostRows kCostRows[8] = {{0, 0},  {7, 13}, {8, 14}, {9, 15},
                                   {10, 0}, {11, 0}, {12, 0}, {16, 0}};

// Row of the fourth real of cost totals blocks 1-10.
constexpr int kTotalsRow[11] = {0, 13, 7, 14, 8, 15, 9, 10, 11, 12, 16};

// The frame normalises its WorkText in place, so the text travels through that shared field and
// whatever it held before is lost.
std::string Normalised(frame::Frame& f, const std::string& text) {
  f.WorkText = text;
  f.NormaliseWorkText();
  return f.WorkText;
}

// Looks at all six rows before the first is added, so a refused record leaves no part of itself in
// the table.
bool IncomeFinite(const JobIncomeRecord& income) {
  for (int r = 1; r <= 6; ++r)
    if (!std::isfinite(income.Row(r))) return false;
  return true;
}

// Tests just the values AddCostTotals adds; a non-finite number elsewhere in the record does not
// stop the gathering.
bool TotalsFinite(const CostTotalsRecord& totals) {
  for (int b = 1; b <= 10; ++b)
    if (!std::isfinite(totals.block[static_cast<size_t>(b - 1)][3])) return false;
  return true;
}

// Gives false after naming the record of `file` under `key` in `fault`.
bool Refuse(frame::Frame& f, int file, const std::string& key, AmountFault& fault) {
  fault = AmountFault::Of(f, file, key);
  return false;
}

// Each gathering below returns false at the first record it refuses.
bool AddJobIncome(frame::Frame& f, const std::string& record, int column,
                  BillingInputTable& inputs, AmountFault& fault) {
  const JobIncomeRecord income = JobIncomeRecord::Unpack(record);
  if (!IncomeFinite(income)) return Refuse(f, kJobIncomeFile, income.job_number, fault);
  AddJobIncomeAmounts(income, column, inputs);
  return true;
}

bool GatherJobIncome(frame::Frame& f, const JobKeys& keys, BillingInputTable& inputs,
                     AmountFault& fault) {
  // A base record that cannot be read is no failure: the non-zero status skips the add and rows
  // 1-6 of column 1 stay 0.
  if (ReadRecord(f, kJobIncomeFile, kGetEqual, 0, keys.base_key) == 0 &&
      !AddJobIncome(f, f.RecordBuffer(kJobIncomeFile), 1, inputs, fault))
    return false;
  // Without level 5 the base key is the whole job key, so no change-order record is left to look
  // for.
  if (keys.level5_length <= 0) return true;
  // An invoice for one change order takes just that order's record into column 2, and again a
  // missing record counts as success.
  if (!IsBlank(keys.level5)) {
    return ReadRecord(f, kJobIncomeFile, kGetEqual, 0, keys.job_key) != 0 ||
           AddJobIncome(f, f.RecordBuffer(kJobIncomeFile), 2, inputs, fault);
  }
  // An invoice for the base job sums its change orders into column 2. kGetGreater asks for keys
  // above the base key, so that the base record, already in column 1, is not added again.
  RecordWalk walk(f, kJobIncomeFile, 0);
  for (int16_t status = walk.First(kGetGreater, keys.base_key);
       status == 0 && StartsWith(walk.record(), keys.base_key); status = walk.Next())
    if (!AddJobIncome(f, walk.record(), 2, inputs, fault)) return false;
  return true;
}

bool GatherTransactions(frame::Frame& f, const InvoiceBillingKeys& invoice, const JobKeys& keys,
                        bool hold_costs, BillingInputTable& inputs, AmountFault& fault) {
  const BillingPeriod period = BillingPeriod::Of(invoice);
  const frame::MivoTail& tail = f.area.mivo;
  RecordWalk walk(f, kTransactionFile, 0);
  for (int16_t status = walk.First(kGetGreaterOrEqual, keys.walk_key);
       status == 0 && !PastPrefix(walk.record(), keys.walk_key); status = walk.Next()) {
    const CostTransactionRecord t = CostTransactionRecord::Unpack(walk.record());
    if (!period.Contains(t.date)) continue;
    // The holding file supplies the payables costs in this case; taking them from here as well
    // would count them twice.
    if (hold_costs && t.source[0] == records::CostTransactionRecord::kPayablesSource) continue;
    const int column = keys.ColumnOf(t.job_number);
    if (column == 0) continue;
    // Comes after the period, source and column tests, so a damaged record that this bill does not
    // take cannot stop it.
    if (!std::isfinite(t.units) || !std::isfinite(t.amount))
      return Refuse(f, kTransactionFile, t.job_number, fault);
    ClassifyCostTransaction(t.cost_type, t.units, t.amount, column, tail, inputs);
  }
  return true;
}

bool GatherPayablesHoldAmounts(frame::Frame& f, const JobKeys& keys, BillingInputTable& inputs,
                               AmountFault& fault) {
  const frame::MivoTail& tail = f.area.mivo;
  RecordWalk walk(f, kHoldFile, 1);
  for (int16_t status = walk.First(kGetGreaterOrEqual, keys.walk_key); status == 0;
       status = walk.Next()) {
    const records::HoldRecord h = records::HoldRecord::Unpack(walk.record());
    // A holding record begins with its document, so the prefix test uses the unpacked job number
    // and not the start of the record as the other walks do. No date is tested: held costs count
    // whatever the invoice's period.
    if (frame::PastPrefix(h.job_number, keys.walk_key)) break;
    const int column = keys.ColumnOf(h.job_number);
    if (column == 0) continue;
    if (!std::isfinite(h.units) || !std::isfinite(h.amount))
      return Refuse(f, kHoldFile, h.document, fault);
    ClassifyCostTransaction(h.cost_type, h.units, h.amount, column, tail, inputs);
  }
  return true;
}

// Takes the totals by job number alone; the invoice's period plays no part on this path.
bool GatherCostTotals(frame::Frame& f, const JobKeys& keys, BillingInputTable& inputs,
                      AmountFault& fault) {
  RecordWalk walk(f, kCostTotalsFile, 0);
  for (int16_t status = walk.First(kGetGreaterOrEqual, keys.walk_key);
       status == 0 && !PastPrefix(walk.record(), keys.walk_key); status = walk.Next()) {
    const CostTotalsRecord totals = CostTotalsRecord::Unpack(walk.record());
    const int column = keys.ColumnOf(totals.job_number);
    if (column == 0) continue;
    if (!TotalsFinite(totals)) return Refuse(f, kCostTotalsFile, totals.job_number, fault);
    AddCostTotals(totals, column, inputs);
  }
  return true;
}

}  // namespace

BillingInputTable BillingInputTable::FromHeader(const records::InvoiceHeaderRecord& header) {
  BillingInputTable t;
  for (int r = 1; r <= kInputRows; ++r)
    for (int c = 1; c <= 2; ++c)
      t.at(r, c) = header.inputs[static_cast<size_t>(r)][static_cast<size_t>(c)];
  return t;
}

InvoiceBillingKeys InvoiceBillingKeys::FromHeader(const records::InvoiceHeaderRecord& header) {
  // The braces fill the members in declaration order, so the order here must follow the struct.
  return {header.job_number, header.from_date, header.thru_date, header.billing_key};
}

JobKeys JobKeys::Of(frame::Frame& f, std::string_view job_number) {
  const frame::MivoTail& tail = f.area.mivo;
  JobKeys k;
  // The clamps keep the split positions from going negative whatever the configuration holds,
  // since level 5 is never longer than the key. With key length 12 and level-5 length 2,
  // "100200001001" splits into "1002000010" and "01".
  const int key_length = std::clamp<int>(tail.JobKeyLength, 0, kJobNumberWidth);
  k.job_key = records::GetText(job_number, 1, key_length);
  k.level5_length = std::clamp<int>(tail.LevelLength[5], 0, key_length);
  k.level5_start = std::clamp<int>(tail.LevelStart[5], 1, kJobNumberWidth);
  k.level5 = k.job_key.substr(static_cast<size_t>(key_length - k.level5_length));
  k.base_key = k.job_key.substr(0, static_cast<size_t>(key_length - k.level5_length));
  k.walk_key = Normalised(f, k.base_key);
  k.change_order = Normalised(f, k.level5);
  return k;
}

// Reads at the configured start, while Of cuts the invoice's own part from the end of the key.
// ColumnOf compares the two, which relies on level 5 closing the key.
std::string JobKeys::Level5Of(std::string_view record_job) const {
  return records::GetText(record_job, level5_start, level5_length);
}

int JobKeys::ColumnOf(std::string_view record_job) const {
  if (level5_length <= 0) return 1;
  const std::string part = Level5Of(record_job);
  if (rt::IsBlank(part)) return 1;
  // For an invoice of change order "01", a record of "01" gives 2 and one of "02" gives 0; for a
  // base-job invoice level5 is blank and both give 2.
  if (!rt::IsBlank(level5) && part != level5) return 0;
  return 2;
}

// Puts the year first so that plain text comparison orders the dates: "122824" becomes "241228".
// The year keeps two digits, so "123199" sorts after "010100".
std::string BillingPeriod::Ordered(std::string_view mmddyy) {
  const std::string d = rt::Fit(mmddyy, 6);
  return d.substr(4, 2) + d.substr(0, 4);
}

BillingPeriod BillingPeriod::Of(const InvoiceBillingKeys& invoice) {
  BillingPeriod p;
  p.from = Ordered(invoice.from_date);
  const std::string thru = rt::Fit(invoice.thru_date, 6);
  p.thru = rt::IsBlank(thru) || thru == "000000" ? "999999" : Ordered(thru);
  return p;
}

bool BillingPeriod::Contains(std::string_view mmddyy) const {
  const std::string d = Ordered(mmddyy);
  // Both end days count. A record with a blank date is inside only when the from date is blank
  // too.
  return d >= from && d <= thru;
}

int CostTypeNumber(std::string_view code, const frame::MivoTail& tail) {
  // The lowest number wins if two types carry the same code.
  for (int k = 1; k <= 7; ++k)
    if (code == tail.CostTypeText[static_cast<size_t>(k)]) return k;
  return 0;
}

void ClassifyCostTransaction(std::string_view code, double units, double amount, int column,
                             const frame::MivoTail& tail, BillingInputTable& inputs) {
  const int type = CostTypeNumber(code, tail);
  if (type == 0) return;
  inputs.at(kCostRows[type].amount, column) += amount;
  // Types 4-7 have no units row, so their units are dropped.
  if (kCostRows[type].units != 0) inputs.at(kCostRows[type].units, column) += units;
}

void AddJobIncomeAmounts(const records::JobIncomeRecord& income, int column, BillingInputTable& inputs) {
  for (int r = 1; r <= 6; ++r) inputs.at(r, column) += income.Row(r);
}

void AddCostTotals(const records::CostTotalsRecord& totals, int column, BillingInputTable& inputs) {
  for (int b = 1; b <= 10; ++b)
    inputs.at(kTotalsRow[b], column) += totals.block[static_cast<size_t>(b - 1)][3];
}

AmountFault AmountFault::Of(frame::Frame& f, int file, const std::string& key) {
  AmountFault fault;
  // A non-zero file number is what makes ok() false.
  fault.file = file;
  fault.file_name = TrimRight(f.FileName(file));
  fault.key = key;
  return fault;
}

std::string AmountFault::Message() const {
  return file_name + " RECORD " + TrimRight(key) + " HOLDS AN AMOUNT THAT IS NOT A NUMBER";
}

AmountFault GatherJobCostAmounts(frame::Frame& f, const InvoiceBillingKeys& invoice,
                                 const BillingFormat& format, bool hold_costs,
                                 BillingInputTable& inputs) {
  // The gatherings only add, so figures of an earlier bill would otherwise be carried into this
  // one.
  inputs.Clear();
  inputs.at(17, 1) = format.Constant(1);
  inputs.at(17, 2) = format.Constant(2);
  const JobKeys keys = JobKeys::Of(f, invoice.job_number);
  AmountFault fault;
  // The chain stops at the first false, so the fault names the first record refused. Both
  // transaction steps depend on the same hold_costs: the walk leaves payables out exactly when the
  // holding file is read for them.
  const bool gathered =
      GatherJobIncome(f, keys, inputs, fault) &&
      (format.Accumulate() != "Y"
           ? GatherCostTotals(f, keys, inputs, fault)
           : GatherTransactions(f, invoice, keys, hold_costs, inputs, fault) &&
                 (!hold_costs || GatherPayablesHoldAmounts(f, keys, inputs, fault)));
  // This takes the constants of row 17 away too, so a refused bill has 0 in every cell.
  if (!gathered) inputs.Clear();
  return fault;
}

}  // namespace billing
