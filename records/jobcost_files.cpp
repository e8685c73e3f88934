#include "records/jobcost_files.h"

namespace records {
namespace {

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

const Layout<JobMasterRecord>& JobMasterRecord::Table() {
  using R = JobMasterRecord;
  static const Layout<R> layout = LayoutOf<R>({
      Text("job", 1, 20, &R::job_number),
      Text("description", 21, 30, &R::description),
      Text("customer", 66, 5, &R::customer_number),
      Text("contract_number", 288, 15, &R::contract_number),
      Text("contract_date", 303, 6, &R::contract_date),
      Text("billing_key", 340, 2, &R::billing_key),
  });
  return layout;
}

const Layout<LevelDescriptionRecord>& LevelDescriptionRecord::Table() {
  using R = LevelDescriptionRecord;
  static const Layout<R> layout = [] {
    constexpr int kLevelCodeWidth = 19;
    std::vector<Member<R>> f;
    for (size_t k = 0; k < 4; ++k)
      f.push_back(TextAt<R>("level" + std::to_string(k + 2), 1 + kLevelCodeWidth * static_cast<int>(k),
                            kLevelCodeWidth, [k](R& r) -> std::string& { return r.level_code[k]; }));
    f.push_back(Text("unit", 77, 2, &R::unit_code));
    f.push_back(Text("short", 79, 10, &R::short_description));
    f.push_back(Text("description", 89, 30, &R::long_description));
    return LayoutOf<R>(std::move(f));
  }();
  return layout;
}

const Layout<JobIncomeRecord>& JobIncomeRecord::Table() {
  using R = JobIncomeRecord;
  static const Layout<R> layout = [] {
    std::vector<Member<R>> f = {
        Text("job", 1, 20, &R::job_number),
        Text("contract_number", 21, 15, &R::contract_number),
        Text("contract_date", 36, 6, &R::contract_date),
        Real("contract_amount", 42, &R::contract_amount),
        Text("billing_key", 50, 2, &R::billing_key),
        Real("increment_factor", 52, &R::increment_factor),
        Real("percent_billed", 60, &R::percent_billed),
        Text("last_thru_date", 68, 6, &R::last_thru_date),
        Real("retainage_factor", 75, &R::retainage_factor),
        Text("last_invoice_date", 83, 6, &R::invoice_date),
    };
    // Eighteen totals from 89; the billing program reads the 6th and the 10th.
    for (int i = 1; i <= 18; ++i) {
      const int pos = 89 + 8 * (i - 1);
      if (i == 6) f.push_back(Real("billed_to_date", pos, &R::billed_to_date));
      else if (i == 10) f.push_back(Real("retained_to_date", pos, &R::retained_to_date));
      else f.push_back(RealAt<R>("total" + std::to_string(i), pos));
    }
    return LayoutOf<R>(std::move(f));
  }();
  return layout;
}

const Layout<CostTransactionRecord>& CostTransactionRecord::Table() {
  using R = CostTransactionRecord;
  static const Layout<R> layout = LayoutOf<R>({
      Text("job", 1, 20, &R::job_number),
      Text("date", 21, 6, &R::date),
      Text("cost_type", 27, 1, &R::cost_type),
      Text("description", 30, 30, &R::description),
      Text("document", 60, 6, &R::document),
      Text("reference", 66, 6, &R::reference),
      Real("units", 72, &R::units),
      Real("amount", 80, &R::amount),
      Text("source", 88, 1, &R::source),
  });
  return layout;
}

const Layout<CostTotalsRecord>& CostTotalsRecord::Table() {
  using R = CostTotalsRecord;
  static const Layout<R> layout = [] {
    // The blocks as the demo company names them by their totals.
    static const char* const kBlockNames[kBlocks] = {
        "labor_units",  "labor_cost",       "material_units", "material_cost",
        "equipment_units", "equipment_cost", "admin_cost",    "subcontract_cost",
        "burden_cost",  "overhead_cost",    "block11",        "block12"};
    std::vector<Member<R>> f = {Text("job", 1, 20, &R::job_number)};
    for (size_t b = 0; b < kBlocks; ++b)
      for (size_t i = 0; i < 4; ++i) {
        const std::string name = i == 3 ? kBlockNames[b] : std::string(kBlockNames[b]) + "_" + std::to_string(i + 1);
        f.push_back(RealAt<R>(name, 21 + 32 * static_cast<int>(b) + 8 * static_cast<int>(i),
                              [b, i](R& r) -> double& { return r.block[b][i]; }));
      }
    return LayoutOf<R>(std::move(f));
  }();
  return layout;
}

const Layout<HoldRecord>& HoldRecord::Table() {
  using R = HoldRecord;
  static const Layout<R> layout = LayoutOf<R>({
      Text("document", 1, 6, &R::document),
      Text("job", 7, 20, &R::job_number),
      Text("cost_type", 27, 1, &R::cost_type),
      Text("on_hold", 29, 1, &R::on_hold),
      Text("description", 30, 30, &R::description),
      Real("units", 70, &R::units),
      Real("amount", 78, &R::amount),
  });
  return layout;
}

JobMasterRecord JobMasterRecord::Unpack(std::string_view r) { return records::Unpack(Table(), r); }
std::string JobMasterRecord::Pack() const { return records::Pack(Table(), *this); }

LevelDescriptionRecord LevelDescriptionRecord::Unpack(std::string_view r) { return records::Unpack(Table(), r); }
std::string LevelDescriptionRecord::Pack() const { return records::Pack(Table(), *this); }

JobIncomeRecord JobIncomeRecord::Unpack(std::string_view r) { return records::Unpack(Table(), r); }
std::string JobIncomeRecord::Pack() const { return records::Pack(Table(), *this); }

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

CostTransactionRecord CostTransactionRecord::Unpack(std::string_view r) { return records::Unpack(Table(), r); }
std::string CostTransactionRecord::Pack() const { return records::Pack(Table(), *this); }

CostTotalsRecord CostTotalsRecord::Unpack(std::string_view r) { return records::Unpack(Table(), r); }
std::string CostTotalsRecord::Pack() const { return records::Pack(Table(), *this); }

HoldRecord HoldRecord::Unpack(std::string_view r) { return records::Unpack(Table(), r); }
std::string HoldRecord::Pack() const { return records::Pack(Table(), *this); }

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

}  // namespace records
