// The record manager on the server store against plain libpq prepared
// statements doing the same work on the same kind of table in the same
// database, in one run: get equal, a scan with get next (a seek a record
// on the plain side), insert and read-then-update, on records of 100 bytes
// with two keys. The server is the one SUITE_TEST_SERVER names.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstring>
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

constexpr int kFileSize = 10000;
const std::string kKey(30, ' ');

std::string Int8(std::int64_t v) {
  const std::uint64_t u = static_cast<std::uint64_t>(v);
  const std::uint32_t hi = htonl(static_cast<std::uint32_t>(u >> 32));
  const std::uint32_t lo = htonl(static_cast<std::uint32_t>(u));
  std::string out(8, '\0');
  std::memcpy(out.data(), &hi, 4);
  std::memcpy(out.data() + 4, &lo, 4);
  return out;
}

std::int64_t FromInt8(const char* p) {
  std::uint32_t hi, lo;
  std::memcpy(&hi, p, 4);
  std::memcpy(&lo, p + 4, 4);
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(ntohl(hi)) << 32) | ntohl(lo));
}

// The plain side: a table like the store's, its own prepared statements.
class Plain {
 public:
  explicit Plain(const std::string& connection) : conn_(PQconnectdb(connection.c_str())) {
    PQclear(PQexec(conn_,
                   "CREATE TABLE plain_t(pos bigserial PRIMARY KEY, ver bigint NOT NULL,"
                   " data bytea NOT NULL, k0 bytea NOT NULL, k1 bytea NOT NULL);"
                   "CREATE UNIQUE INDEX plain_t_k0 ON plain_t(k0);"
                   "CREATE INDEX plain_t_k1 ON plain_t(k1, pos);"));
    Prepare("insert", "INSERT INTO plain_t(ver, data, k0, k1) VALUES(1, $1, $2, $3)");
    Prepare("equal", "SELECT pos, ver, data FROM plain_t WHERE k0 = $1");
    Prepare("first", "SELECT pos, ver, data, k0 FROM plain_t ORDER BY k0 LIMIT 1");
    Prepare("next", "SELECT pos, ver, data, k0 FROM plain_t WHERE k0 > $1 ORDER BY k0 LIMIT 1");
    Prepare("update", "UPDATE plain_t SET ver = ver + 1, data = $1, k0 = $4, k1 = $5"
                      " WHERE pos = $2 AND ver = $3");
  }
  ~Plain() { PQfinish(conn_); }
  void Exec(const char* sql) { PQclear(PQexec(conn_, sql)); }
  bool Insert(const std::string& r) {
    return Run("insert", {r, r.substr(0, 8), r.substr(8, 6)}, PGRES_COMMAND_OK, nullptr);
  }
  bool Equal(const std::string& key, std::int64_t* pos, std::int64_t* ver, std::string* data) {
    PGresult* res = nullptr;
    if (!Run("equal", {key}, PGRES_TUPLES_OK, &res) || PQntuples(res) != 1) {
      PQclear(res);
      return false;
    }
    *pos = FromInt8(PQgetvalue(res, 0, 0));
    *ver = FromInt8(PQgetvalue(res, 0, 1));
    data->assign(PQgetvalue(res, 0, 2), PQgetlength(res, 0, 2));
    PQclear(res);
    return true;
  }
  int SeekScan(int limit, std::string* data) {
    std::string key;
    int n = 0;
    PGresult* res = nullptr;
    bool ok = Run("first", {}, PGRES_TUPLES_OK, &res);
    while (ok && PQntuples(res) == 1 && n < limit) {
      data->assign(PQgetvalue(res, 0, 2), PQgetlength(res, 0, 2));
      key.assign(PQgetvalue(res, 0, 3), PQgetlength(res, 0, 3));
      ++n;
      PQclear(res);
      res = nullptr;
      if (n < limit) ok = Run("next", {key}, PGRES_TUPLES_OK, &res);
    }
    PQclear(res);
    return n;
  }
  bool Update(std::int64_t pos, std::int64_t ver, const std::string& r) {
    PGresult* res = nullptr;
    const bool ok = Run("update", {r, Int8(pos), Int8(ver), r.substr(0, 8), r.substr(8, 6)},
                        PGRES_COMMAND_OK, &res) &&
                    std::strcmp(PQcmdTuples(res), "1") == 0;
    PQclear(res);
    return ok;
  }

 private:
  void Prepare(const char* name, const char* sql) {
    PQclear(PQprepare(conn_, name, sql, 0, nullptr));
  }
  bool Run(const char* name, const std::vector<std::string>& values, ExecStatusType want,
           PGresult** out) {
    std::vector<const char*> p;
    std::vector<int> lengths, formats;
    for (const std::string& v : values) {
      p.push_back(v.data());
      lengths.push_back(static_cast<int>(v.size()));
      formats.push_back(1);
    }
    PGresult* res = PQexecPrepared(conn_, name, static_cast<int>(values.size()), p.data(),
                                   lengths.data(), formats.data(), 1);
    const bool ok = PQresultStatus(res) == want;
    if (out)
      *out = res;
    else
      PQclear(res);
    return ok;
  }
  PGconn* conn_;
};

// Both sides with a file of kFileSize records, built once for the run.
struct Fixture {
  testing::TestStore store{testing::Backend::kServer};
  std::unique_ptr<RecordManager> rm;
  std::unique_ptr<Plain> plain;
  static constexpr int kFile = 1;

  Fixture() {
    rm = std::make_unique<RecordManager>(testing::TestOptions(store.name()),
                                         testing::UpperCaseLocation);
    plain = std::make_unique<Plain>(store.name());
    testing::MakeFile(*rm, "F", "length 100 key 1+8 key 9+6 dup mod");
    testing::OpenAs(*rm, "F", kFile);
    bench::FillBoth(*rm, kFile, *plain, kFileSize);
    plain->Exec("VACUUM ANALYZE");
  }
};

std::unique_ptr<Fixture> shared_fixture;

Fixture& Shared() {
  if (!shared_fixture) shared_fixture = std::make_unique<Fixture>();
  return *shared_fixture;
}

void RecmanGetEqual(benchmark::State& state) {
  Fixture& f = Shared();
  bench::RecordManagerSide(*f.rm, Fixture::kFile, kFileSize).GetEqual(state);
}

void PlainGetEqual(benchmark::State& state) {
  Fixture& f = Shared();
  std::mt19937 random(1);
  std::string data;
  std::int64_t pos = 0, ver = 0;
  for (auto _ : state)
    if (!f.plain->Equal(KeyOf(2 * static_cast<int>(random() % kFileSize)), &pos, &ver, &data))
      state.SkipWithError("select failed");
}

void RecmanScan(benchmark::State& state) {
  Fixture& f = Shared();
  bench::RecordManagerSide(*f.rm, Fixture::kFile, kFileSize).Scan(state);
}

void PlainSeekScan(benchmark::State& state) {
  Fixture& f = Shared();
  const int size = static_cast<int>(state.range(0));
  std::string data;
  for (auto _ : state)
    if (f.plain->SeekScan(size, &data) != size) state.SkipWithError("scan fell short");
  state.SetItemsProcessed(state.iterations() * size);
}

void RecmanInsert(benchmark::State& state) {
  Fixture& f = Shared();
  static int next = 1;
  bench::RecordManagerSide(*f.rm, Fixture::kFile, kFileSize).Insert(state, next);
}

void PlainInsert(benchmark::State& state) {
  Fixture& f = Shared();
  static int next = 1;
  bench::Writes(
      state, [&] { f.plain->Exec("BEGIN"); },
      [&](int) { return f.plain->Insert(Record(2 * (kFileSize + next++) + 1)); },
      [&] { f.plain->Exec("COMMIT"); });
}

void RecmanUpdate(benchmark::State& state) {
  Fixture& f = Shared();
  bench::RecordManagerSide(*f.rm, Fixture::kFile, kFileSize).Update(state);
}

void PlainUpdate(benchmark::State& state) {
  Fixture& f = Shared();
  std::mt19937 random(2);
  std::string data;
  std::int64_t pos = 0, ver = 0;
  bench::Writes(
      state, [&] { f.plain->Exec("BEGIN"); },
      [&](int in_group) {
        f.plain->Equal(KeyOf(2 * static_cast<int>(random() % kFileSize)), &pos, &ver, &data);
        data[50] = static_cast<char>('A' + in_group % 26);
        return f.plain->Update(pos, ver, data);
      },
      [&] { f.plain->Exec("COMMIT"); });
}

BENCHMARK(RecmanGetEqual);
BENCHMARK(PlainGetEqual);
BENCHMARK(RecmanScan)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSeekScan)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(RecmanInsert)->Arg(1)->Arg(1000);
BENCHMARK(PlainInsert)->Arg(1)->Arg(1000);
BENCHMARK(RecmanUpdate)->Arg(1)->Arg(1000);
BENCHMARK(PlainUpdate)->Arg(1)->Arg(1000);

}  // namespace
}  // namespace recman

int main(int argc, char** argv) {
  if (!recman::testing::ServerMissing().empty()) {
    std::fprintf(stderr, "%s\n", recman::testing::ServerMissing().c_str());
    return 77;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  recman::shared_fixture.reset();
  return 0;
}
