// The computation of a new bill for a job with many cost transactions:
// the gathering walks every transaction of the job once, the formulas are
// evaluated once, and with detail lines every transaction becomes a line
// of the scratch file. Both should grow linearly with the transactions.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "billing/billing_engine.h"
#include "billing/engine_test_support.h"
#include "records/record_fields.h"
#include "runtime/text.h"

namespace {

[[maybe_unused]] const bool kNoFaults = billing::testing::WithoutFaultInjection();

using billing::testing::BillingFixture;

constexpr const char* kJob = "4000000010";

// A fixture whose job has `count` transactions (labor, material and
// overhead, base job and change orders, a third of them outside the
// period), between the transactions of two other jobs.
std::unique_ptr<BillingFixture> JobWith(int count, const std::string& flags) {
  auto fx = std::make_unique<BillingFixture>();
  fx->InsertFormat("BM", flags, 0.15, 0,
                   {{"THIS PERIOD", "CONTR*INC"},
                    {"RETAINAGE", "LX1*RET"},
                    {"NET", "LX1-LX2", "B"},
                    {"COSTS", "LAB+MAT+OVH+CLAB+CMAT"},
                    {"MARKUP", "LX4*K1"},
                    {"UNITS", "LU+MU+CLU+CMU"}});
  records::JobIncomeRecord income;
  income.job_number = kJob;
  income.contract_amount = 1000000;
  income.increment_factor = 0.05;
  income.retainage_factor = 0.1;
  fx->Insert(billing::kJobIncomeFile, income.Pack());
  std::vector<std::string> records;
  records.reserve(static_cast<size_t>(count) + 200);
  auto add = [&](const std::string& job, int i) {
    records::CostTransactionRecord t;
    t.job_number = job;
    t.date = i % 3 == 0 ? "022825" : "0115" + std::string("25");
    t.cost_type = std::string(1, "LMO"[i % 3]);
    t.description = "COST " + std::to_string(i);
    t.document = std::to_string(100000 + i % 900000).substr(0, 6);
    t.units = 1 + i % 7;
    t.amount = 10.25 * (i % 50) + 0.37;
    t.source = "1";
    records.push_back(t.Pack());
  };
  for (int i = 0; i < 100; ++i) add("3000000010", i);
  for (int i = 0; i < count; ++i) add(i % 10 == 0 ? std::string(kJob) + "01" : kJob, i);
  for (int i = 0; i < 100; ++i) add("5000000010", i);
  fx->InsertAll(billing::kTransactionFile, records);
  return fx;
}

void Compute(benchmark::State& state, const std::string& flags) {
  const int count = static_cast<int>(state.range(0));
  std::unique_ptr<BillingFixture> fx = JobWith(count, flags);
  billing::BillingEngine engine(fx->f);
  if (!engine.LoadBillingFormat("BM")) state.SkipWithError("no format");
  const billing::InvoiceBillingKeys invoice{rt::Fit(kJob, 20), "010125", "013125", "BM"};
  for (auto _ : state) {
    engine.ComputeNewBill(invoice);
    benchmark::DoNotOptimize(engine.Result(3));
  }
  state.counters["lines"] = engine.filling().line_count;
  state.SetItemsProcessed(state.iterations() * count);
  state.SetComplexityN(count);
}

// Gathering and the fourteen formulas (no lines).
void BM_ComputeBill(benchmark::State& state) { Compute(state, "NNY"); }
// The same with one detail line per transaction of the period.
void BM_ComputeBillWithDetailLines(benchmark::State& state) { Compute(state, "YYY"); }

BENCHMARK(BM_ComputeBill)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ComputeBillWithDetailLines)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
