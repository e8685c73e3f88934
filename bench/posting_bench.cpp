// Posting 10,000 invoices (format RT: a billing and a retention entry, one
// line each) against its floor in the same run: the same record writes of
// each invoice (20: the header's and the line's deletes, the customer's
// balance, the transactions, salesperson and territory totals, job-cost
// transactions and hold records, the retention number, four distribution
// lines and the job income) in one plain SQLite transaction a invoice, an
// update after a seek of its record, with the store's journal settings,
// the files' keys and the key values the posting writes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/plain_tables.h"
#include "frame/common_functions.h"
#include "frame/file_paths.h"
#include "outside/menu.h"
#include "outside/menu_area.h"
#include "posting/mivopost.h"
#include "recman/status_codes.h"
#include "records/invoice_record.h"
#include "records/printed_list.h"
#include "runtime/rt.h"
#include "runtime/rt_screen.h"
#include "runtime/settings.h"
#include "tests/e2e/harness.h"

namespace {

namespace op = recman::op;

constexpr int kInvoices = 10000;

// The demo installation for the whole process (the run-time reads its
// settings once), SUITE_HOME set before the first run-time call.
const e2e::Installation& TheInstallation() {
  static const e2e::Installation installation;
  static const bool made = [] {
    const bool ok = e2e::MakeDemoHome(installation, {.honour_faults = false});
    ::setenv("SUITE_HOME", installation.home().c_str(), 1);
    return ok;
  }();
  (void)made;
  return installation;
}

int16_t Call(int16_t operation, std::string& key, std::string& data, int file) {
  int16_t status = 0, state = 0;
  RtRecordCall(operation, status, key, 0, data, static_cast<int16_t>(file), state);
  return status;
}

records::InvoiceHeaderRecord Header(int i) {
  static const char* const kCustomers[] = {"00125", "00210", "00330"};
  records::InvoiceHeaderRecord h;
  h.job_number = "HILL01ELEC";
  h.customer_number = kCustomers[i % 3];
  h.trans = std::to_string(10000 + i);
  h.invoice_date = "043096";
  h.age_date = "033196";
  h.thru_date = "043096";
  h.contract_number = "HC-96-014";
  h.terms = "N";
  h.billing_key = "RT";
  h.territory = i % 2 ? "NORTH" : "SOUTH";
  h.salesperson = i % 2 ? "MLOWE" : "JRUIZ";
  h.class_code = "HLTH";
  h.inputs[1] = {0, 240000, 0};
  h.results[3] = 100 + i % 97;
  h.results[4] = -(10 + i % 7);
  return h;
}

// MIVOPOST over the demo files as the menu opens them, with `count`
// invoices entered and listed as printed.
class PostingRun {
 public:
  explicit PostingRun(int count) : program_(area_) {
    TheInstallation();
    std::string error;
    rt::InitHeadlessScreen("", "", error);
    outside::FillCommonPart(area_.common, rt::CurrentSettings(), "AR");
    std::string message;
    outside::OpenMenuFiles(area_, "MIVOPOST", message);
    frame::Frame& f = program_.f;
    f.StartUp();
    program_.OpenPostingFiles();

    std::string key(30, ' '), data;
    Call(op::kBeginTransaction, key, data, posting::kHeaderFile);
    std::vector<std::string> list = {records::Pack(records::PrintedListHeadLayout(),
                                                   records::PrintedListHead{static_cast<int16_t>(count), "I"})};
    for (int i = 0; i < count; ++i) {
      const records::InvoiceHeaderRecord h = Header(i);
      data = records::PackInvoiceHeader(h);
      Call(op::kInsert, key, data, posting::kHeaderFile);
      std::string position(4, '\0');
      Call(op::kGetPosition, key, position, posting::kHeaderFile);
      records::InvoiceLineRecord line;
      line.trans = h.trans;
      line.job_number = h.job_number;
      data = records::PackInvoiceLine(line);
      Call(op::kInsert, key, data, posting::kLineFile);
      list.push_back(records::Pack(records::PrintedListEntryLayout(),
                                   records::PrintedListEntry{std::to_string(20000 + i), position, "P"}));
    }
    Call(op::kEndTransaction, key, data, posting::kHeaderFile);
    for (size_t n = 0; n < list.size(); ++n) RtPutRecord(posting::kListFile, static_cast<long>(n + 1), list[n]);
  }
  ~PostingRun() { outside::CloseMenuFiles(area_); }

  posting::PostingProgram& program() { return program_; }

 private:
  frame::JobCostArea area_;
  posting::PostingProgram program_;
};

enum Table { kHdr, kLin, kBal, kOpen, kSls, kTerr, kTrn, kHold, kOne, kDist, kInc };

// The keys of each file as the store keeps them (true: with duplicates):
// the header on its job and its TRANS, the receivables transactions on
// their number and their customer, every other file on one key.
const std::vector<bench::PlainTables::Keys> kPlainKeys = {
    {true, false}, {true}, {false}, {true, true}, {false}, {false}, {true}, {true}, {false}, {true}, {false}};

// Key values as they stand in the records: the job number in its 20
// places, the retention numbers from ARONE's next invoice number (1001)
// in their 5.
const std::string kJob = "HILL01ELEC          ";
std::string RetentionNumber(int i) { return frame::ZeroPadNumber(std::to_string(1001 + i), 5); }

void BM_PostInvoices(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<PostingRun>(count);
    state.ResumeTiming();
    const bool done = run->program().PostList();
    state.PauseTiming();
    if (!done || run->program().posted() != count) state.SkipWithError("not every invoice posted");
    run.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_PlainSameWrites(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto plain = std::make_unique<bench::PlainTables>(TheInstallation().Path("plain.db"), kPlainKeys);
    plain->Exec("BEGIN");
    for (int i = 0; i < count; ++i) {
      const std::string trans = std::to_string(10000 + i);
      plain->Insert(kHdr, {kJob, trans}, 1200);
      plain->Insert(kLin, trans, 100);
    }
    for (const char* c : {"00125", "00210", "00330"}) plain->Insert(kBal, c, 200);
    for (const char* c : {"MLOWE", "JRUIZ"}) plain->Insert(kSls, c, 80);
    for (const char* c : {"NORTH", "SOUTH"}) plain->Insert(kTerr, c, 60);
    plain->Insert(kOne, "R9", 255);
    plain->Insert(kInc, kJob, 235);
    plain->Exec("COMMIT");
    static const char* const kCustomers[] = {"00125", "00210", "00330"};
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      const std::string trans = std::to_string(10000 + i);
      // The billing entry is posted under the invoice's number, the
      // retention entry under the next retention number.
      const std::string numbers[] = {std::to_string(20000 + i), RetentionNumber(i)};
      plain->Exec("BEGIN IMMEDIATE");
      plain->Change(kHdr, trans, 1200, true, 1);
      for (int entry = 0; entry < 2; ++entry) {
        const std::string& number = numbers[entry];
        if (entry == 1) plain->Change(kOne, "R9", 255);
        plain->Change(kBal, kCustomers[i % 3], 200);
        plain->Insert(kOpen, {number, kCustomers[i % 3]}, 128);
        plain->Change(kSls, i % 2 ? "MLOWE" : "JRUIZ", 80);
        plain->Change(kTerr, i % 2 ? "NORTH" : "SOUTH", 60);
        plain->Insert(kTrn, kJob, 110);
        plain->Insert(kHold, number, 35);
      }
      for (const std::string& number : numbers)
        for (int line = 0; line < 2; ++line) plain->Insert(kDist, number, 64);
      plain->Change(kLin, trans, 100, true);
      plain->Change(kInc, kJob, 235);
      plain->Exec("COMMIT");
    }
    state.PauseTiming();
    plain.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_PlainSameWrites)->Arg(kInvoices)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostInvoices)->Arg(kInvoices)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
