// Fourteen formula lines of a billing format over the seventeen input rows'
// contract and change-order amounts: compiled once, evaluated repeatedly.

#include <benchmark/benchmark.h>

#include <string>

#include "frame/billing_formula.h"

namespace formula {

namespace {

constexpr const char* kFormulas[14] = {
    "OC1+CO1",
    "(OC2+CO2)*.9",
    "OC3-CO3/2",
    "(OC4+CO4)*(OC5+CO5)/100",
    "-OC6+CO6*1.05",
    "OC7*.1+CO7*.05",
    "((OC8+CO8)-(OC9+CO9))*.25",
    "OC10/12",
    "OC11+OC12+OC13+CO11+CO12",
    "(OC14-CO14)*(1-.1)",
    "OC15*CO15/(OC16+1)",
    "CO16-(CO17*.333)",
    "OC17+CO13*2-CO10",
    "(OC1+OC2+OC3)*.05",
};

frame::BillingFormulaTables PreparedTables() {
  frame::BillingFormulaTables tables;
  ResetFormulas(tables);
  int error = 0;
  for (int row = 1; row <= 17; ++row) {
    SetFormulaVariable("OC" + std::to_string(row), 1000.0 * row + 0.25, error, tables);
    SetFormulaVariable("CO" + std::to_string(row), 37.5 * row, error, tables);
  }
  for (int n = 1; n <= 14; ++n) CompileFormula(kFormulas[n - 1], n, error, tables);
  return tables;
}

void BM_EvaluateFourteenFormulas(benchmark::State& state) {
  const frame::BillingFormulaTables tables = PreparedTables();
  double result = 0;
  int error = 0;
  for (auto _ : state) {
    for (int n = 1; n <= 14; ++n) {
      EvaluateFormula(n, result, error, tables);
      benchmark::DoNotOptimize(result);
      benchmark::DoNotOptimize(error);
    }
  }
  state.SetItemsProcessed(state.iterations() * 14);
}
BENCHMARK(BM_EvaluateFourteenFormulas);

void BM_CompileFourteenFormulas(benchmark::State& state) {
  for (auto _ : state) {
    frame::BillingFormulaTables tables = PreparedTables();
    benchmark::DoNotOptimize(tables.BillingFormulaCode[14]);
  }
  state.SetItemsProcessed(state.iterations() * 14);
}
BENCHMARK(BM_CompileFourteenFormulas);

}  // namespace

}  // namespace formula

BENCHMARK_MAIN();
