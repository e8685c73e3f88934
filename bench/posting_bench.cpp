// Posting 10,000 invoices (format RT: a billing and a retention entry, one
// line each) against its floor in the same run: the same record writes of
// each invoice (20: the header's and the line's deletes, the customer's
// balance, the transactions, salesperson and territory totals, job-cost
// transactions and hold records, the retention number, four distribution
// lines and the job income) in one plain SQLite transaction a invoice, an
// update after a seek of its record, with the store's journal settings.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

namespace fs = std::filesystem;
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

// The floor: one table a file, as the store keeps records (position,
// version, data, key).
class Plain {
 public:
  static constexpr int kFiles = 11;
  explicit Plain(const std::string& path) {
    fs::remove(path);
    sqlite3_open(path.c_str(), &db_);
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-32768;");
    for (int t = 0; t < kFiles; ++t) {
      const std::string n = "t" + std::to_string(t);
      Exec(("CREATE TABLE " + n + "(pos INTEGER PRIMARY KEY AUTOINCREMENT, ver INTEGER NOT NULL,"
            " data BLOB NOT NULL, k BLOB NOT NULL); CREATE INDEX " + n + "_k ON " + n + "(k, pos);")
               .c_str());
      insert_[t] = Prepare("INSERT INTO " + n + "(ver, data, k) VALUES(1, ?1, ?2)");
      seek_[t] = Prepare("SELECT pos, ver FROM " + n + " WHERE k = ?1 ORDER BY k, pos LIMIT 1");
      update_[t] = Prepare("UPDATE " + n + " SET ver = ver + 1, data = ?1 WHERE pos = ?2 AND ver = ?3");
      delete_[t] = Prepare("DELETE FROM " + n + " WHERE pos = ?1 AND ver = ?2");
    }
  }
  ~Plain() {
    for (int t = 0; t < kFiles; ++t)
      for (sqlite3_stmt* s : {insert_[t], seek_[t], update_[t], delete_[t]}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  void Insert(int t, const std::string& key, int length) {
    const std::string data(static_cast<size_t>(length), 'x');
    Bind(insert_[t], 1, data);
    Bind(insert_[t], 2, key);
    sqlite3_step(insert_[t]);
    sqlite3_reset(insert_[t]);
  }
  // Seeks the first record of `key`, then updates (or deletes) it.
  void Change(int t, const std::string& key, int length, bool remove = false) {
    Bind(seek_[t], 1, key);
    if (sqlite3_step(seek_[t]) == SQLITE_ROW) {
      const sqlite3_int64 pos = sqlite3_column_int64(seek_[t], 0);
      const sqlite3_int64 ver = sqlite3_column_int64(seek_[t], 1);
      sqlite3_reset(seek_[t]);
      sqlite3_stmt* s = remove ? delete_[t] : update_[t];
      const int at = remove ? 1 : 2;
      if (!remove) Bind(s, 1, std::string(static_cast<size_t>(length), 'y'));
      sqlite3_bind_int64(s, at, pos);
      sqlite3_bind_int64(s, at + 1, ver);
      sqlite3_step(s);
      sqlite3_reset(s);
      return;
    }
    sqlite3_reset(seek_[t]);
  }

 private:
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    return s;
  }
  static void Bind(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_blob(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_[kFiles]{};
  sqlite3_stmt* seek_[kFiles]{};
  sqlite3_stmt* update_[kFiles]{};
  sqlite3_stmt* delete_[kFiles]{};
};

enum Table { kHdr, kLin, kBal, kOpen, kSls, kTerr, kTrn, kHold, kOne, kDist, kInc };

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
    auto plain = std::make_unique<Plain>(TheInstallation().Path("plain.db"));
    plain->Exec("BEGIN");
    for (int i = 0; i < count; ++i) {
      const std::string trans = std::to_string(10000 + i);
      plain->Insert(kHdr, "HILL01ELEC" + trans, 1200);
      plain->Insert(kLin, trans, 100);
    }
    for (const char* c : {"00125", "00210", "00330"}) plain->Insert(kBal, c, 200);
    for (const char* c : {"MLOWE", "JRUIZ"}) plain->Insert(kSls, c, 80);
    for (const char* c : {"NORTH", "SOUTH"}) plain->Insert(kTerr, c, 60);
    plain->Insert(kOne, "R9", 255);
    plain->Insert(kInc, "HILL01ELEC", 235);
    plain->Exec("COMMIT");
    static const char* const kCustomers[] = {"00125", "00210", "00330"};
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      const std::string trans = std::to_string(10000 + i);
      const std::string number = std::to_string(20000 + i);
      plain->Exec("BEGIN IMMEDIATE");
      plain->Change(kHdr, "HILL01ELEC" + trans, 1200, true);
      for (int entry = 0; entry < 2; ++entry) {
        plain->Change(kBal, kCustomers[i % 3], 200);
        plain->Insert(kOpen, number, 128);
        plain->Change(kSls, i % 2 ? "MLOWE" : "JRUIZ", 80);
        plain->Change(kTerr, i % 2 ? "NORTH" : "SOUTH", 60);
        plain->Insert(kTrn, "HILL01ELEC", 110);
        plain->Insert(kHold, number, 35);
      }
      plain->Change(kOne, "R9", 255);
      for (int line = 0; line < 4; ++line) plain->Insert(kDist, number, 64);
      plain->Change(kLin, trans, 100, true);
      plain->Change(kInc, "HILL01ELEC", 235);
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
