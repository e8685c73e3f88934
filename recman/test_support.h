// Fixtures for the record manager's tests: a store in a fresh temporary
// folder, files made from descriptions, and calls that keep their buffers.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "recman/record_manager.h"

// Skips a server-store test where no test server is named.
#define RECMAN_SKIP_WITHOUT_SERVER(backend)                                              \
  if ((backend) == ::recman::testing::Backend::kServer &&                                \
      !::recman::testing::ServerMissing().empty())                                       \
  GTEST_SKIP() << ::recman::testing::ServerMissing()

namespace recman::testing {

// A temporary folder removed with everything in it when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The test resolver: the path text up to its first zero character,
// upper-cased; an empty path names nothing.
std::optional<std::string> UpperCaseLocation(const std::string& dos_path);

// Options for the store a test names: a database file, or a server
// connection (IsServerConnection).
StoreOptions TestOptions(const std::string& store, bool faults = false);

// The two stores the record manager runs on.
enum class Backend { kSqlite, kServer };
const char* BackendName(Backend backend);
// Both, for a suite parameterised over them, and the name of a test of one.
std::vector<Backend> Backends();
std::string BackendTestName(const ::testing::TestParamInfo<Backend>& info);

// Why the server-store tests cannot run ("" when they can): the test
// server's connection is named by SUITE_TEST_SERVER (./suite test sets it).
std::string ServerMissing();

// A fresh empty store for one test, removed with the object: a database
// file in a temporary folder, or a database of its own on the test server.
class TestStore {
 public:
  explicit TestStore(Backend backend);
  ~TestStore();
  TestStore(const TestStore&) = delete;
  TestStore& operator=(const TestStore&) = delete;
  // What TestOptions and a peer process take ("" when it could not be made).
  const std::string& name() const { return name_; }
  // The test's temporary folder (the database file lies in it).
  const std::string& folder() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::string name_;
  std::string database_;  // on the server
};

// One call and what it left in the buffers.
struct Result {
  int status = -1;
  std::string key;
  std::string data;
};

Result Run(RecordManager& rm, int operation, std::string key, int key_number, std::string data,
           int file_number);

// Creates location from a description (file_description.h); returns the
// create status (or -1 for a bad description).
int MakeFile(RecordManager& rm, const std::string& location, const std::string& description);

// Opens location under file_number with mode; returns the status.
int OpenAs(RecordManager& rm, const std::string& location, int file_number, int mode = 0,
           const std::string& owner = "");

// Inserts each record under file_number; returns the first non-zero status.
int InsertAll(RecordManager& rm, int file_number, const std::vector<std::string>& records);

// The position of the current record of file_number as 4 bytes.
std::string PositionOf(RecordManager& rm, int file_number);

// The records of a file in the order of key, read with get first / next.
std::vector<std::string> Walk(RecordManager& rm, int file_number, int key, int record_length);

// A PostgreSQL cluster of the test's own (test_server.sh), which it may
// stop as if its machine died and start again; stopped with the object.
class OwnServer {
 public:
  OwnServer();
  ~OwnServer();
  OwnServer(const OwnServer&) = delete;
  OwnServer& operator=(const OwnServer&) = delete;
  // Its administrative connection ("" when it could not be started).
  const std::string& connection() const { return connection_; }
  // A fresh database of its own: its connection ("" when it cannot be made).
  std::string NewDatabase();
  void Crash();
  void Start();

 private:
  std::string Script(const std::string& command, const std::string& mode = "");
  TempDir dir_;
  std::string connection_;
  int databases_ = 0;
};

// The folder of the programs (SUITE_BIN), or the test's own folder's
// sibling bin folder when it is not set.
std::string ProgramDir();

}  // namespace recman::testing
