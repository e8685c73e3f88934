// The demo's field tables of the job-cost files must say what the billing
// engine's record layouts say: a record packed by the engine's codec reads
// back, field by field, at the positions the demo generator writes.
#include "demo/demo_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>

#include "billing/jobcost_files.h"
#include "frame/record_fields.h"

namespace {

using Value = std::variant<std::string, double>;

const demo::FileSpec& Spec(const std::string& name) {
  for (const auto& f : demo::DemoFiles())
    if (f.name == name) return f;
  throw std::runtime_error("no demo file " + name);
}

// Every demo field of `name` read from `record` equals the value the codec
// was given under that field's name; the record length and keys agree.
void ExpectSameLayout(const std::string& name, const std::string& description,
                      const std::string& record, const std::map<std::string, Value>& values) {
  const demo::FileSpec& spec = Spec(name);
  EXPECT_EQ("length " + std::to_string(spec.length) + " " + spec.keys, description) << name;
  EXPECT_EQ(static_cast<size_t>(spec.length), record.size()) << name;
  for (const demo::Field& f : spec.fields) {
    auto it = values.find(f.name);
    ASSERT_NE(it, values.end()) << name << " field " << f.name << " has no codec value";
    if (f.kind == demo::Kind::kReal) {
      EXPECT_EQ(frame::GetReal(record, f.pos), std::get<double>(it->second)) << name << " " << f.name;
    } else {
      EXPECT_EQ(frame::GetText(record, f.pos, f.width), frame::Fit(std::get<std::string>(it->second), f.width))
          << name << " " << f.name;
    }
  }
}

TEST(DemoFiles, JobCostLayoutsAgreeWithTheBillingEngine) {
  billing::JobMasterRecord job;
  job.job_number = "HILL01ELEC0100";
  job.description = "HILLCREST CLINIC";
  job.customer_number = "00125";
  job.contract_number = "C-2025-17";
  job.contract_date = "010225";
  job.billing_key = "RT";
  ExpectSameLayout("JCJOBMST", billing::JobMasterRecord::kDescription, job.Pack(),
                   {{"job", job.job_number}, {"description", job.description},
                    {"customer", job.customer_number}, {"contract_number", job.contract_number},
                    {"contract_date", job.contract_date}, {"billing_key", job.billing_key}});

  billing::JobIncomeRecord inc;
  inc.job_number = "HILL01";
  inc.contract_number = "C-17";
  inc.contract_date = "010225";
  inc.contract_amount = 125000.5;
  inc.billing_key = "CP";
  inc.increment_factor = 0.25;
  inc.percent_billed = 0.4;
  inc.last_thru_date = "033125";
  inc.retainage_factor = 0.1;
  inc.invoice_date = "040125";
  inc.billed_to_date = 50000.25;
  inc.retained_to_date = 5000.75;
  ExpectSameLayout("JCINCMST", billing::JobIncomeRecord::kDescription, inc.Pack(),
                   {{"job", inc.job_number}, {"contract_number", inc.contract_number},
                    {"contract_date", inc.contract_date}, {"contract_amount", inc.contract_amount},
                    {"billing_key", inc.billing_key}, {"increment_factor", inc.increment_factor},
                    {"percent_billed", inc.percent_billed}, {"last_thru_date", inc.last_thru_date},
                    {"retainage_factor", inc.retainage_factor},
                    {"last_invoice_date", inc.invoice_date}, {"billed_to_date", inc.billed_to_date},
                    {"retained_to_date", inc.retained_to_date}});

  billing::CostTransactionRecord t;
  t.job_number = "RIVR02";
  t.date = "011525";
  t.cost_type = "L";
  t.description = "FRAMING CREW";
  t.document = "D00017";
  t.reference = "R00042";
  t.units = 12.5;
  t.amount = 812.25;
  t.source = "2";
  ExpectSameLayout("JCHSTTRN", billing::CostTransactionRecord::kDescription, t.Pack(),
                   {{"job", t.job_number}, {"date", t.date}, {"cost_type", t.cost_type},
                    {"description", t.description}, {"document", t.document},
                    {"reference", t.reference}, {"units", t.units}, {"amount", t.amount},
                    {"source", t.source}});

  billing::CostTotalsRecord tot;
  tot.job_number = "OAKS03";
  for (int b = 0; b < billing::CostTotalsRecord::kBlocks; ++b)
    for (int i = 0; i < 4; ++i) tot.block[b][i] = 100 * b + i + 0.5;
  // The demo names the fourth real (the total) of blocks 1-10, in order.
  std::map<std::string, Value> totals = {{"job", tot.job_number}};
  const char* names[] = {"labor_units",     "labor_cost",     "material_units",
                         "material_cost",   "equipment_units", "equipment_cost",
                         "admin_cost",      "subcontract_cost", "burden_cost",
                         "overhead_cost"};
  for (int b = 0; b < 10; ++b) totals[names[b]] = tot.block[b][3];
  ExpectSameLayout("JCCSTTOT", billing::CostTotalsRecord::kDescription, tot.Pack(), totals);

  billing::HoldRecord h;
  h.document = "H00003";
  h.job_number = "HILL01";
  h.cost_type = "M";
  h.description = "CONDUIT";
  h.units = 40;
  h.amount = 310.4;
  ExpectSameLayout("TEKAHOLD", billing::HoldRecord::kDescription, h.Pack(),
                   {{"document", h.document}, {"job", h.job_number}, {"cost_type", h.cost_type},
                    {"description", h.description}, {"units", h.units}, {"amount", h.amount}});

  billing::LevelDescriptionRecord lv;
  lv.level_code = {"HILL01ELEC", "", "", ""};
  lv.unit_code = "EA";
  lv.short_description = "ELECTRIC";
  lv.long_description = "ELECTRICAL ROUGH-IN";
  ExpectSameLayout("JCLVLUNT", billing::LevelDescriptionRecord::kDescription, lv.Pack(),
                   {{"level2", lv.level_code[0]}, {"level3", lv.level_code[1]},
                    {"level4", lv.level_code[2]}, {"level5", lv.level_code[3]},
                    {"unit", lv.unit_code}, {"short", lv.short_description},
                    {"description", lv.long_description}});
}

}  // namespace
