#include "recman/test_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <libpq-fe.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "recman/file_description.h"
#include "recman/stat_buffer.h"
#include "recman/status_codes.h"

namespace recman::testing {

TempDir::TempDir() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/recman-test-XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

const char* BackendName(Backend backend) {
  return backend == Backend::kServer ? "Server" : "Sqlite";
}

std::vector<Backend> Backends() { return {Backend::kSqlite, Backend::kServer}; }

std::string BackendTestName(const ::testing::TestParamInfo<Backend>& info) {
  return BackendName(info.param);
}

namespace {

const char* TestServer() {
  const char* server = getenv("SUITE_TEST_SERVER");
  return server && *server ? server : nullptr;
}

// One statement on a server's administrative connection.
bool AdminExec(const std::string& sql, const char* server = TestServer()) {
  PGconn* conn = PQconnectdb(server);
  bool ok = PQstatus(conn) == CONNECTION_OK;
  if (ok) {
    PGresult* r = PQexec(conn, sql.c_str());
    ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
  }
  PQfinish(conn);
  return ok;
}

}  // namespace

std::string ServerMissing() {
  if (TestServer()) return "";
  return "no test server: SUITE_TEST_SERVER names none (./suite test starts one)";
}

TestStore::TestStore(Backend backend) {
  if (backend == Backend::kSqlite) {
    if (!dir_.path().empty()) name_ = dir_.path() + "/store.db";
    return;
  }
  if (!TestServer()) return;
  static std::atomic<int> made{0};
  // Made of digits only: the name goes into the statement as it is.
  const std::string database =
      "rmtest_" + std::to_string(getpid()) + "_" + std::to_string(made++);
  if (!AdminExec("CREATE DATABASE " + database)) return;
  database_ = database;
  name_ = std::string(TestServer()) + " dbname=" + database;
}

TestStore::~TestStore() {
  if (!database_.empty()) AdminExec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
}

OwnServer::OwnServer() { connection_ = Script("start"); }

OwnServer::~OwnServer() { Script("stop"); }

std::string OwnServer::NewDatabase() {
  const std::string database = "own_" + std::to_string(++databases_);
  if (!AdminExec("CREATE DATABASE " + database, connection_.c_str())) return "";
  return connection_ + " dbname=" + database;
}

void OwnServer::Crash() { Script("stop", "immediate"); }

void OwnServer::Start() { Script("start"); }

std::string OwnServer::Script(const std::string& command, const std::string& mode) {
  const std::string line = std::string(RECMAN_TEST_SERVER_SCRIPT) + " " + command + " '" +
                           dir_.path() + "' " + mode + " 2>&1";
  std::string out;
  if (FILE* p = popen(line.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::optional<std::string> UpperCaseLocation(const std::string& dos_path) {
  std::string location = dos_path.substr(0, dos_path.find('\0'));
  for (char& ch : location)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  if (location.empty()) return std::nullopt;
  return location;
}

StoreOptions TestOptions(const std::string& store, bool faults) {
  StoreOptions options;
  if (IsServerConnection(store))
    options.server = store;
  else
    options.database_path = store;
  options.fault_injection = faults;
  options.busy_timeout_ms = 5000;
  return options;
}

Result Run(RecordManager& rm, int operation, std::string key, int key_number, std::string data,
           int file_number) {
  Result r;
  r.status = rm.Call(operation, key, key_number, data, file_number);
  r.key = std::move(key);
  r.data = std::move(data);
  return r;
}

int MakeFile(RecordManager& rm, const std::string& location, const std::string& description) {
  FileLayout layout;
  std::string error;
  if (!ParseFileDescription(description, &layout, &error)) return -1;
  std::string key = location + '\0';
  std::string data = LayoutBuffer(layout);
  return rm.Call(op::kCreate, key, 0, data, 0);
}

int OpenAs(RecordManager& rm, const std::string& location, int file_number, int mode,
           const std::string& owner) {
  std::string key = location + '\0';
  std::string data = owner + '\0';
  return rm.Call(op::kOpen, key, mode, data, file_number);
}

int InsertAll(RecordManager& rm, int file_number, const std::vector<std::string>& records) {
  for (std::string record : records) {
    std::string key(30, ' ');
    const int status = rm.Call(op::kInsert, key, 0, record, file_number);
    if (status != 0) return status;
  }
  return 0;
}

std::string PositionOf(RecordManager& rm, int file_number) {
  std::string key(30, ' ');
  std::string data(4, ' ');
  rm.Call(op::kGetPosition, key, 0, data, file_number);
  return data;
}

std::vector<std::string> Walk(RecordManager& rm, int file_number, int key, int record_length) {
  std::vector<std::string> records;
  std::string key_buffer(30, ' ');
  std::string data(record_length, ' ');
  int status = rm.Call(op::kGetFirst, key_buffer, key, data, file_number);
  while (status == 0) {
    records.push_back(data);
    status = rm.Call(op::kGetNext, key_buffer, key, data, file_number);
  }
  return records;
}

std::string ProgramDir() {
  const char* bin = getenv("SUITE_BIN");
  if (bin && *bin) return bin;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return ".";
  self[n] = '\0';
  return (std::filesystem::path(self).parent_path().parent_path() / "bin").string();
}

}  // namespace recman::testing
