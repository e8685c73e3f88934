// Printing many invoices to a disk file: the summary run walks the header
// file once and writes one page an invoice, so the time should grow
// linearly with the number of invoices.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "printrun/output_channel.h"
#include "printrun/print_runs.h"
#include "runtime/rt.h"
#include "tests/printrun/print_fixture.h"

namespace {

using printrun::testing::MakeInvoice;
using printrun::testing::TestInvoice;

class Bench : public printrun::testing::PrintFixture {
 public:
  void TestBody() override {}
  void Start(int count) {
    SetUp();
    std::vector<TestInvoice> invoices;
    invoices.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      char trans[8];
      std::snprintf(trans, sizeof trans, "%05d", i % 100000);
      invoices.push_back(MakeInvoice(trans, " ", "012996", "CUSTOMER " + std::to_string(i), 0));
    }
    StoreInvoices(invoices);
  }
  void Stop() { TearDown(); }
  std::string NextNumber() const { return area.NextInvoiceNo; }
  std::string Print() {
    PrepareRun(1, 1, printrun::kDisk);
    return printrun::RunSummaryPrint(area);
  }
};

void BM_PrintToDisk(benchmark::State& state) {
  static const auto installation = printrun::testing::MakePrintInstallation(false);
  Bench bench;
  bench.Start(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (bench.Print() != "MIVOIVP3.EXE") state.SkipWithError("the run did not print");
  }
  state.counters["numbered"] = std::stoi(bench.NextNumber()) - 1001;
  state.SetComplexityN(state.range(0));
  bench.Stop();
}
BENCHMARK(BM_PrintToDisk)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
