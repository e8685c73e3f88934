// Printing many invoices to a disk file against its floor in the same run.
// The summary run walks the header file once and writes one page an
// invoice, so its time should grow linearly with the number of invoices;
// the times are wall-clock, as the run waits on the disk for its commits.
// The floor does the run's record work in plain SQLite: for each invoice
// the walk's read of the next header, the read and update of the invoice
// counter and the update of the header, each update its own durable
// commit as the run's are, the eight reads by key of its page (the line
// file, the code texts, the levels and the job), and a page written and
// flushed to a disk file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/plain_tables.h"
#include "printrun/output_channel.h"
#include "printrun/print_runs.h"
#include "runtime/rt.h"
#include "runtime/settings.h"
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

const e2e::Installation& TheInstallation() {
  static const auto installation = printrun::testing::MakePrintInstallation(false);
  return *installation;
}

void BM_PrintToDisk(benchmark::State& state) {
  TheInstallation();
  Bench bench;
  bench.Start(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (bench.Print() != "MIVOIVP3.EXE") state.SkipWithError("the run did not print");
  }
  state.counters["numbered"] = std::stoi(bench.NextNumber()) - 1001;
  state.SetComplexityN(state.range(0));
  bench.Stop();
}

enum Table { kHeaders, kControl, kLookUps, kTables };

void BM_PlainSameWork(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string folder = TheInstallation().home();
  for (auto _ : state) {
    state.PauseTiming();
    auto plain = std::make_unique<bench::PlainTables>(folder + "/plain-print.db", kTables);
    plain->Exec("BEGIN");
    for (int i = 0; i < count; ++i) plain->Insert(kHeaders, std::to_string(100000 + i), 1200);
    plain->Insert(kControl, "R9", 255);
    for (int k = 0; k < 8; ++k) plain->Insert(kLookUps, std::to_string(k), 100);
    plain->Exec("COMMIT");
    std::FILE* out = std::fopen((folder + "/plain-print.out").c_str(), "wb");
    const std::string page(3000, 'p');
    std::string data;
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      // One transaction an invoice, as the run gives its number, header
      // and list entry together.
      const std::string key = std::to_string(100000 + i);
      plain->Exec("BEGIN");
      plain->Read(kHeaders, key, &data);
      plain->Change(kControl, "R9", 255);
      plain->Change(kHeaders, key, 1200);
      for (int k = 0; k < 8; ++k) plain->Read(kLookUps, std::to_string(k), &data);
      std::fwrite(page.data(), 1, page.size(), out);
      std::fflush(out);
      plain->Exec("COMMIT");
    }
    state.PauseTiming();
    std::fclose(out);
    plain.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
  // Every run of a file reports the same counters (the CSV report needs
  // them in each): the floor numbers every invoice.
  state.counters["numbered"] = count;
}

BENCHMARK(BM_PrintToDisk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()
    ->Complexity(benchmark::oN);
BENCHMARK(BM_PlainSameWork)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
