// The store's own failures as statuses: a lost store 91, a damaged or
// unreachable one 2; and test faults armed by one program (recutil) and
// met by another (the peer).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "recman/peer_process.h"
#include "recman/status_codes.h"
#include "recman/test_support.h"

namespace recman {
namespace {

using testing::Result;

const std::string kKey(30, ' ');
const std::string kBlanks(12, ' ');
const std::string kPath = std::string("CUST") + '\0';

// With checks at every call a read finds the loss; with the default
// interval the first write does.
TEST(recman_StoreFault, LostStoreGives91) {
  for (int interval : {0, 100000}) {
    SCOPED_TRACE(interval);
    testing::TempDir dir;
    const std::string store = dir.path() + "/store.db";
    StoreOptions options = testing::TestOptions(store);
    options.store_check_interval_ms = interval;
    RecordManager rm(options, testing::UpperCaseLocation);
    ASSERT_EQ(testing::MakeFile(rm, "CUST", "length 12 key 1+4"), 0);
    ASSERT_EQ(testing::OpenAs(rm, "CUST", 1), 0);
    ASSERT_EQ(testing::InsertAll(rm, 1, {"A001XYZhello"}), 0);
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
    const int first = interval == 0
                          ? testing::Run(rm, op::kGetFirst, kKey, 0, kBlanks, 1).status
                          : testing::InsertAll(rm, 1, {"A002XYZhello"});
    EXPECT_EQ(first, status::kServerLost);
    EXPECT_EQ(testing::Run(rm, op::kGetFirst, kKey, 0, kBlanks, 1).status, status::kServerLost);
    EXPECT_EQ(testing::Run(rm, op::kClose, kKey, 0, kBlanks, 1).status, status::kServerLost);
  }
}

// Inside a transaction the writes look as reads do; its end looks at the
// store before the commit, so a transaction never ends well on a lost store.
TEST(recman_StoreFault, LostStoreGives91AtTheEndOfATransaction) {
  testing::TempDir dir;
  const std::string store = dir.path() + "/store.db";
  StoreOptions options = testing::TestOptions(store);
  options.store_check_interval_ms = 100000;
  RecordManager rm(options, testing::UpperCaseLocation);
  ASSERT_EQ(testing::MakeFile(rm, "CUST", "length 12 key 1+4"), 0);
  ASSERT_EQ(testing::OpenAs(rm, "CUST", 1), 0);
  ASSERT_EQ(testing::Run(rm, op::kBeginTransaction, kKey, 0, kBlanks, 0).status, 0);
  ASSERT_EQ(testing::InsertAll(rm, 1, {"A001XYZhello"}), 0);
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
  testing::InsertAll(rm, 1, {"A002XYZhello"});
  EXPECT_EQ(testing::Run(rm, op::kEndTransaction, kKey, 0, kBlanks, 0).status, status::kServerLost);
  EXPECT_EQ(testing::Run(rm, op::kGetFirst, kKey, 0, kBlanks, 1).status, status::kServerLost);
}

TEST(recman_StoreFault, DamagedOrUnreachableStoreGives2) {
  testing::TempDir dir;
  const std::string damaged = dir.path() + "/damaged.db";
  std::ofstream(damaged) << std::string(8192, 'x');
  for (const std::string& path : {damaged, dir.path() + "/no/such/dir/store.db"}) {
    RecordManager rm(testing::TestOptions(path), testing::UpperCaseLocation);
    EXPECT_EQ(testing::Run(rm, op::kOpen, kPath, 0, kBlanks, 1).status, status::kIoError) << path;
    EXPECT_EQ(testing::Run(rm, op::kGetFirst, kKey, 0, kBlanks, 1).status, status::kIoError);
    EXPECT_FALSE(rm.FileExists("CUST"));
  }
}

// A record the store holds cut short is damage: a walk that meets it says
// so and hands nothing out.
TEST(recman_StoreFault, ARecordCutShortGives2ToAWalk) {
  testing::TempDir dir;
  const std::string store = dir.path() + "/store.db";
  RecordManager rm(testing::TestOptions(store), testing::UpperCaseLocation);
  ASSERT_EQ(testing::MakeFile(rm, "CUST", "length 12 key 1+4"), 0);
  ASSERT_EQ(testing::OpenAs(rm, "CUST", 1), 0);
  ASSERT_EQ(testing::InsertAll(rm, 1, {"A001XYZhello", "A002XYZthird"}), 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "UPDATE rm_rec_1 SET data = 'A002' WHERE pos = 2", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const Result first = testing::Run(rm, op::kGetFirst, kKey, 0, kBlanks, 1);
  ASSERT_EQ(first.status, 0);
  const Result next = testing::Run(rm, op::kGetNext, first.key, 0, kBlanks, 1);
  EXPECT_EQ(next.status, status::kIoError);
  EXPECT_EQ(next.data, kBlanks);
}

class recman_InjectedFault : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = dir_.path() + "/store.db";
    RecordManager rm(testing::TestOptions(store_), testing::UpperCaseLocation);
    ASSERT_EQ(testing::MakeFile(rm, "CUST", "length 12 key 1+4"), 0);
    ASSERT_EQ(testing::OpenAs(rm, "CUST", 1), 0);
    ASSERT_EQ(testing::InsertAll(rm, 1, {"A001XYZhello"}), 0);
  }
  // Arms a fault the way a test script does: with recutil.
  int Arm(const std::string& args) {
    const std::string command = testing::ProgramDir() + "/recutil --store '" + store_ +
                                "' fault " + args;
    return std::system(command.c_str());
  }
  testing::TempDir dir_;
  std::string store_;
};

TEST_F(recman_InjectedFault, ArmedByRecutilMetByAnotherProgram) {
  ASSERT_EQ(Arm("CUST 5 84 --count 2"), 0);
  testing::PeerProcess peer(store_, /*faults=*/true);
  ASSERT_EQ(peer.Call(op::kOpen, kPath, 0, std::string(1, '\0'), 1).status, 0);
  EXPECT_EQ(peer.Call(op::kGetEqual, "A001", 0, kBlanks, 1).status, status::kRecordInUse);
  EXPECT_EQ(peer.Call(205, "A001", 0, kBlanks, 1).status, status::kRecordInUse)
      << "the lock bias does not hide the operation";
  EXPECT_EQ(peer.Call(op::kGetEqual, "A001", 0, kBlanks, 1).status, 0) << "count used up";
}

TEST_F(recman_InjectedFault, AnyFileAnyOperationAndEachStatus) {
  testing::PeerProcess peer(store_, /*faults=*/true);
  ASSERT_EQ(peer.Call(op::kOpen, kPath, 0, std::string(1, '\0'), 1).status, 0);
  for (int wanted : {80, 85, 91, 99}) {
    ASSERT_EQ(Arm("'*' -1 " + std::to_string(wanted)), 0);
    EXPECT_EQ(peer.Call(op::kClose, kKey, 0, kBlanks, 1).status, wanted);
  }
  EXPECT_EQ(peer.Call(op::kGetFirst, kKey, 0, kBlanks, 1).status, 0);
}

TEST_F(recman_InjectedFault, IgnoredUnlessSwitchedOn) {
  ASSERT_EQ(Arm("cust -1 99 --count 5"), 0);
  RecordManager rm(testing::TestOptions(store_), testing::UpperCaseLocation);
  ASSERT_EQ(testing::OpenAs(rm, "CUST", 1), 0);
  EXPECT_EQ(testing::Run(rm, op::kGetFirst, kKey, 0, kBlanks, 1).status, 0);
}

}  // namespace
}  // namespace recman
