#include "billing/jobcost_files.h"

#include "frame/record_fields.h"

namespace billing {

using frame::GetReal;
using frame::GetText;
using frame::PutReal;
using frame::PutText;

namespace {

std::string Blank(int length) { return std::string(static_cast<size_t>(length), ' '); }

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

constexpr int kLevelCodeWidth = 19;
constexpr int kTotalsBlockAt = 21;
constexpr int kTotalsBlockWidth = 32;

int TotalsAt(int block, int real) {
  return kTotalsBlockAt + kTotalsBlockWidth * block + 8 * real;
}

}  // namespace

JobMasterRecord JobMasterRecord::Unpack(std::string_view r) {
  JobMasterRecord m;
  m.job_number = GetText(r, 1, 20);
  m.description = GetText(r, 21, 30);
  m.customer_number = GetText(r, 66, 5);
  m.contract_number = GetText(r, 288, 15);
  m.contract_date = GetText(r, 303, 6);
  m.billing_key = GetText(r, 340, 2);
  return m;
}

std::string JobMasterRecord::Pack() const {
  std::string r = Blank(kLength);
  PutText(r, 1, 20, job_number);
  PutText(r, 21, 30, description);
  PutText(r, 66, 5, customer_number);
  PutText(r, 288, 15, contract_number);
  PutText(r, 303, 6, contract_date);
  PutText(r, 340, 2, billing_key);
  return r;
}

LevelDescriptionRecord LevelDescriptionRecord::Unpack(std::string_view r) {
  LevelDescriptionRecord d;
  for (int k = 0; k < 4; ++k)
    d.level_code[static_cast<size_t>(k)] = GetText(r, 1 + kLevelCodeWidth * k, kLevelCodeWidth);
  d.unit_code = GetText(r, 77, 2);
  d.short_description = GetText(r, 79, 10);
  d.long_description = GetText(r, kLongDescriptionAt, 30);
  return d;
}

std::string LevelDescriptionRecord::Pack() const {
  std::string r = Blank(kLength);
  for (int k = 0; k < 4; ++k)
    PutText(r, 1 + kLevelCodeWidth * k, kLevelCodeWidth, level_code[static_cast<size_t>(k)]);
  PutText(r, 77, 2, unit_code);
  PutText(r, 79, 10, short_description);
  PutText(r, kLongDescriptionAt, 30, long_description);
  return r;
}

JobIncomeRecord JobIncomeRecord::Unpack(std::string_view r) {
  JobIncomeRecord j;
  j.job_number = GetText(r, 1, 20);
  j.contract_number = GetText(r, 21, 15);
  j.contract_date = GetText(r, 36, 6);
  j.contract_amount = GetReal(r, 42);
  j.billing_key = GetText(r, 50, 2);
  j.increment_factor = GetReal(r, 52);
  j.percent_billed = GetReal(r, 60);
  j.last_thru_date = GetText(r, 68, 6);
  j.retainage_factor = GetReal(r, 75);
  j.invoice_date = GetText(r, 83, 6);
  j.billed_to_date = GetReal(r, 129);
  j.retained_to_date = GetReal(r, 161);
  return j;
}

std::string JobIncomeRecord::Pack() const {
  std::string r = Blank(kLength);
  PutText(r, 1, 20, job_number);
  PutText(r, 21, 15, contract_number);
  PutText(r, 36, 6, contract_date);
  PutReal(r, 42, contract_amount);
  PutText(r, 50, 2, billing_key);
  PutReal(r, 52, increment_factor);
  PutReal(r, 60, percent_billed);
  PutText(r, 68, 6, last_thru_date);
  PutReal(r, 75, retainage_factor);
  PutText(r, 83, 6, invoice_date);
  for (int at = 89; at <= 225; at += 8) PutReal(r, at, 0);
  PutReal(r, 129, billed_to_date);
  PutReal(r, 161, retained_to_date);
  return r;
}

double JobIncomeRecord::Row(int r) const {
  switch (r) {
    case 1: return contract_amount;
    case 2: return percent_billed;
    case 3: return increment_factor;
    case 4: return retainage_factor;
    case 5: return billed_to_date;
    case 6: return retained_to_date;
    default: return 0;
  }
}

CostTransactionRecord CostTransactionRecord::Unpack(std::string_view r) {
  CostTransactionRecord t;
  t.job_number = GetText(r, 1, 20);
  t.date = GetText(r, 21, 6);
  t.cost_type = GetText(r, 27, 1);
  t.description = GetText(r, 30, 30);
  t.document = GetText(r, 60, 6);
  t.reference = GetText(r, 66, 6);
  t.units = GetReal(r, 72);
  t.amount = GetReal(r, 80);
  t.source = GetText(r, 88, 1);
  return t;
}

std::string CostTransactionRecord::Pack() const {
  std::string r = Blank(kLength);
  PutText(r, 1, 20, job_number);
  PutText(r, 21, 6, date);
  PutText(r, 27, 1, cost_type);
  PutText(r, 30, 30, description);
  PutText(r, 60, 6, document);
  PutText(r, 66, 6, reference);
  PutReal(r, 72, units);
  PutReal(r, 80, amount);
  PutText(r, 88, 1, source);
  return r;
}

CostTotalsRecord CostTotalsRecord::Unpack(std::string_view r) {
  CostTotalsRecord t;
  t.job_number = GetText(r, 1, 20);
  for (int b = 0; b < kBlocks; ++b)
    for (int i = 0; i < 4; ++i)
      t.block[static_cast<size_t>(b)][static_cast<size_t>(i)] = GetReal(r, TotalsAt(b, i));
  return t;
}

std::string CostTotalsRecord::Pack() const {
  std::string r = Blank(kLength);
  PutText(r, 1, 20, job_number);
  for (int b = 0; b < kBlocks; ++b)
    for (int i = 0; i < 4; ++i)
      PutReal(r, TotalsAt(b, i), block[static_cast<size_t>(b)][static_cast<size_t>(i)]);
  return r;
}

HoldRecord HoldRecord::Unpack(std::string_view r) {
  HoldRecord h;
  h.document = GetText(r, 1, 6);
  h.job_number = GetText(r, kJobNumberAt, 20);
  h.cost_type = GetText(r, 27, 1);
  h.description = GetText(r, 30, 30);
  h.units = GetReal(r, 70);
  h.amount = GetReal(r, 78);
  return h;
}

std::string HoldRecord::Pack() const {
  std::string r = Blank(kLength);
  PutText(r, 1, 6, document);
  PutText(r, kJobNumberAt, 20, job_number);
  PutText(r, 27, 1, cost_type);
  PutText(r, 30, 30, description);
  PutReal(r, 70, units);
  PutReal(r, 78, amount);
  return r;
}

CostFilter CostFilter::FromLines(const std::vector<std::string>& lines) {
  CostFilter f;
  if (lines.size() > 0) f.cost_types = lines[0];
  if (lines.size() > 1) f.sources = lines[1];
  if (lines.size() > 2) f.hold_costs = lines[2];
  return f;
}

std::vector<std::string> CostFilter::Lines() const { return {cost_types, sources, hold_costs}; }

bool IsFilterFileKey(std::string_view billing_key) {
  return billing_key.size() == 2 && IsAsciiLetterOrDigit(billing_key[0]) &&
         IsAsciiLetterOrDigit(billing_key[1]);
}

}  // namespace billing
