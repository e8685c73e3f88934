// The record manager against plain prepared SQLite statements doing the
// same work on the same kind of table, in one run: get equal, a scan with
// get next (files of 1,000, 10,000 and 100,000 records), insert and
// read-then-update, on records of 100 bytes with two keys (a unique
// 8-byte key and a 6-byte key with duplicates).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "recman/bench_records.h"
#include "recman/status_codes.h"
#include "recman/test_support.h"

namespace recman {
namespace {

using bench::KeyOf;
using bench::kRecordLength;
using bench::Record;

constexpr int kBigFile = 100000;
const std::string kKey(30, ' ');

// What a scan hands back of each row: what a get next keeps of the
// record (its position and version) besides its bytes and key.
struct Row {
  std::int64_t pos = 0;
  std::int64_t ver = 0;
  std::string data;
  std::string key;
};

// The plain side: one table like the store's, its own prepared statements,
// on a connection without SQLite's mutexes, as the store's is.
class Plain {
 public:
  explicit Plain(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &db_,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db_,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-32768;"
                 "CREATE TABLE t(pos INTEGER PRIMARY KEY AUTOINCREMENT, ver INTEGER NOT NULL,"
                 " data BLOB NOT NULL, k0 BLOB NOT NULL, k1 BLOB NOT NULL);"
                 "CREATE UNIQUE INDEX t_k0 ON t(k0); CREATE INDEX t_k1 ON t(k1, pos);",
                 nullptr, nullptr, nullptr);
    insert_ = Prepare("INSERT INTO t(ver, data, k0, k1) VALUES(1, ?1, ?2, ?3)");
    equal_ = Prepare("SELECT pos, ver, data FROM t WHERE k0 = ?1");
    next_ = Prepare("SELECT pos, ver, data, k0 FROM t WHERE k0 > ?1 ORDER BY k0 LIMIT 1");
    first_ = Prepare("SELECT pos, ver, data, k0 FROM t ORDER BY k0");
    update_ = Prepare("UPDATE t SET ver = ver + 1, data = ?1, k0 = ?4, k1 = ?5"
                      " WHERE pos = ?2 AND ver = ?3");
  }
  ~Plain() {
    for (sqlite3_stmt* s : {insert_, equal_, next_, first_, update_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  void Insert(const std::string& r) {
    Blob(insert_, 1, r);
    Blob(insert_, 2, r.substr(0, 8));
    Blob(insert_, 3, r.substr(8, 6));
    sqlite3_step(insert_);
    sqlite3_reset(insert_);
  }
  // Returns the row found by key 0 (position, version) and copies its data.
  bool Equal(const std::string& key, std::int64_t* pos, std::int64_t* ver, std::string* data) {
    Blob(equal_, 1, key);
    const bool found = sqlite3_step(equal_) == SQLITE_ROW;
    if (found) {
      *pos = sqlite3_column_int64(equal_, 0);
      *ver = sqlite3_column_int64(equal_, 1);
      data->assign(static_cast<const char*>(sqlite3_column_blob(equal_, 2)),
                   sqlite3_column_bytes(equal_, 2));
    }
    sqlite3_reset(equal_);
    return found;
  }
  // A scan that seeks the next key for every record, as a get next does.
  int SeekScan(int limit, Row* row) {
    int n = 0;
    if (sqlite3_step(first_) == SQLITE_ROW) {
      Copy(first_, row);
      ++n;
    }
    sqlite3_reset(first_);
    while (n < limit) {
      Blob(next_, 1, row->key);
      if (sqlite3_step(next_) != SQLITE_ROW) break;
      Copy(next_, row);
      sqlite3_reset(next_);
      ++n;
    }
    sqlite3_reset(next_);
    return n;
  }
  // A scan on one statement that steps from row to row.
  int CursorScan(int limit, Row* row) {
    int n = 0;
    while (n < limit && sqlite3_step(first_) == SQLITE_ROW) {
      Copy(first_, row);
      ++n;
    }
    sqlite3_reset(first_);
    return n;
  }
  bool Update(std::int64_t pos, std::int64_t ver, const std::string& r) {
    Blob(update_, 1, r);
    sqlite3_bind_int64(update_, 2, pos);
    sqlite3_bind_int64(update_, 3, ver);
    Blob(update_, 4, r.substr(0, 8));
    Blob(update_, 5, r.substr(8, 6));
    const bool done = sqlite3_step(update_) == SQLITE_DONE && sqlite3_changes(db_) == 1;
    sqlite3_reset(update_);
    return done;
  }

 private:
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    return s;
  }
  static void Blob(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_blob(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  static void Copy(sqlite3_stmt* s, Row* row) {
    row->pos = sqlite3_column_int64(s, 0);
    row->ver = sqlite3_column_int64(s, 1);
    row->data.assign(static_cast<const char*>(sqlite3_column_blob(s, 2)),
                     sqlite3_column_bytes(s, 2));
    row->key.assign(static_cast<const char*>(sqlite3_column_blob(s, 3)),
                    sqlite3_column_bytes(s, 3));
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt *insert_, *equal_, *next_, *first_, *update_;
};

// Writes the store's log into its database, as the plain side does with
// its own, so that both sides read alike.
void Checkpoint(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK)
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Both sides with files of each size, built once for the run.
struct Fixture {
  testing::TempDir dir;
  std::unique_ptr<RecordManager> rm;
  std::map<int, std::unique_ptr<Plain>> plain;
  std::map<int, int> file_number;

  Fixture() {
    rm = std::make_unique<RecordManager>(testing::TestOptions(dir.path() + "/store.db"),
                                         testing::UpperCaseLocation);
    int number = 1;
    for (int size : {1000, 10000, kBigFile}) {
      const std::string name = "F" + std::to_string(size);
      testing::MakeFile(*rm, name, "length 100 key 1+8 key 9+6 dup mod");
      testing::OpenAs(*rm, name, number);
      auto p = std::make_unique<Plain>(dir.path() + "/plain" + std::to_string(size) + ".db");
      bench::FillBoth(*rm, number, *p, size);
      p->Exec("PRAGMA wal_checkpoint(TRUNCATE)");
      Checkpoint(dir.path() + "/store.db");
      plain[size] = std::move(p);
      file_number[size] = number++;
    }
  }
};

// Made and ended (its folder removed) by main.
std::unique_ptr<Fixture> shared_fixture;

Fixture& Shared() {
  if (!shared_fixture) shared_fixture = std::make_unique<Fixture>();
  return *shared_fixture;
}

void RecmanGetEqual(benchmark::State& state) {
  Fixture& f = Shared();
  bench::RecordManagerSide(*f.rm, f.file_number[kBigFile], kBigFile).GetEqual(state);
}

void PlainGetEqual(benchmark::State& state) {
  Fixture& f = Shared();
  std::mt19937 random(1);
  std::string data;
  std::int64_t pos = 0, ver = 0;
  for (auto _ : state) {
    if (!f.plain[kBigFile]->Equal(KeyOf(2 * static_cast<int>(random() % kBigFile)), &pos, &ver,
                                  &data))
      state.SkipWithError("select failed");
  }
}

void RecmanScan(benchmark::State& state) {
  // The first `size` records, as the plain side reads them: the insert
  // benchmarks may have added records to the big file in the meantime.
  Fixture& f = Shared();
  const int size = static_cast<int>(state.range(0));
  bench::RecordManagerSide(*f.rm, f.file_number[size], size).Scan(state);
}

void PlainSeekScan(benchmark::State& state) {
  Fixture& f = Shared();
  const int size = static_cast<int>(state.range(0));
  Row row;
  for (auto _ : state)
    if (f.plain[size]->SeekScan(size, &row) != size) state.SkipWithError("scan fell short");
  state.SetItemsProcessed(state.iterations() * size);
}

void PlainCursorScan(benchmark::State& state) {
  Fixture& f = Shared();
  const int size = static_cast<int>(state.range(0));
  Row row;
  for (auto _ : state)
    if (f.plain[size]->CursorScan(size, &row) != size) state.SkipWithError("scan fell short");
  state.SetItemsProcessed(state.iterations() * size);
}

// Writes: state.range(0) is 1 for one transaction a write (each durable
// on its own), 1000 for writes grouped a thousand to a transaction.
void RecmanInsert(benchmark::State& state) {
  Fixture& f = Shared();
  static int next = 1;
  bench::RecordManagerSide(*f.rm, f.file_number[kBigFile], kBigFile).Insert(state, next);
}

void PlainInsert(benchmark::State& state) {
  Fixture& f = Shared();
  static int next = 1;
  Plain& plain = *f.plain[kBigFile];
  bench::Writes(
      state, [&] { plain.Exec("BEGIN IMMEDIATE"); },
      [&](int) {
        plain.Insert(Record(2 * (kBigFile + next++) + 1));
        return true;
      },
      [&] { plain.Exec("COMMIT"); });
}

void RecmanUpdate(benchmark::State& state) {
  Fixture& f = Shared();
  bench::RecordManagerSide(*f.rm, f.file_number[kBigFile], kBigFile).Update(state);
}

void PlainUpdate(benchmark::State& state) {
  Fixture& f = Shared();
  Plain& plain = *f.plain[kBigFile];
  std::mt19937 random(2);
  std::string data;
  std::int64_t pos = 0, ver = 0;
  bench::Writes(
      state, [&] { plain.Exec("BEGIN IMMEDIATE"); },
      [&](int in_group) {
        plain.Equal(KeyOf(2 * static_cast<int>(random() % kBigFile)), &pos, &ver, &data);
        data[50] = static_cast<char>('A' + in_group % 26);
        return plain.Update(pos, ver, data);
      },
      [&] { plain.Exec("COMMIT"); });
}

BENCHMARK(RecmanGetEqual);
BENCHMARK(PlainGetEqual);
BENCHMARK(RecmanScan)->Arg(1000)->Arg(10000)->Arg(kBigFile)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSeekScan)->Arg(1000)->Arg(10000)->Arg(kBigFile)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCursorScan)->Arg(1000)->Arg(10000)->Arg(kBigFile)->Unit(benchmark::kMillisecond);
BENCHMARK(RecmanInsert)->Arg(1)->Arg(1000);
BENCHMARK(PlainInsert)->Arg(1)->Arg(1000);
BENCHMARK(RecmanUpdate)->Arg(1)->Arg(1000);
BENCHMARK(PlainUpdate)->Arg(1)->Arg(1000);

}  // namespace
}  // namespace recman

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Made before the first benchmark, so that no benchmark's call holds its
  // making (an instruction count of one benchmark would).
  recman::Shared();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  recman::shared_fixture.reset();
  return 0;
}
