// A process killed (SIGKILL) inside a transaction leaves nothing of it
// behind, and every file of the store stays readable and writable.
#include <gtest/gtest.h>

#include "recman/peer_process.h"
#include "recman/status_codes.h"
#include "recman/test_support.h"

namespace recman {
namespace {

using namespace std::string_literals;

const std::string kKey(30, ' ');

std::string PathOf(const std::string& location) { return location + '\0'; }

class recman_Crash : public ::testing::TestWithParam<testing::Backend> {};

TEST_P(recman_Crash, KilledInsideATransactionLeavesNothing) {
  RECMAN_SKIP_WITHOUT_SERVER(GetParam());
  testing::TestStore test_store(GetParam());
  const std::string store = test_store.name();
  ASSERT_NE(store, "");
  std::vector<std::string> before_cust, before_line;
  {
    RecordManager rm(testing::TestOptions(store), testing::UpperCaseLocation);
    ASSERT_EQ(testing::MakeFile(rm, "CUST", "length 12 key 1+4 key 5+3 dup mod"), 0);
    ASSERT_EQ(testing::MakeFile(rm, "LINE", "length 8 key 1+4,5+2:int dup"), 0);
    ASSERT_EQ(testing::OpenAs(rm, "CUST", 1), 0);
    ASSERT_EQ(testing::OpenAs(rm, "LINE", 2), 0);
    ASSERT_EQ(testing::InsertAll(rm, 1, {"A001XYZhello", "A002ABCworld"}), 0);
    ASSERT_EQ(testing::InsertAll(rm, 2, {"A001\x01"s + '\0' + "zz", "A001\x02"s + '\0' + "zz"}), 0);
    before_cust = testing::Walk(rm, 1, 0, 12);
    before_line = testing::Walk(rm, 2, 0, 8);
  }
  testing::PeerProcess peer(store);
  ASSERT_EQ(peer.Call(op::kOpen, PathOf("CUST"), 0, std::string(1, '\0'), 1).status, 0);
  ASSERT_EQ(peer.Call(op::kOpen, PathOf("LINE"), 0, std::string(1, '\0'), 2).status, 0);
  ASSERT_EQ(peer.Call(op::kBeginTransaction, kKey, 0, "", 0).status, 0);
  for (int i = 0; i < 50; ++i) {
    const std::string n = std::to_string(1000 + i);
    ASSERT_EQ(peer.Call(op::kInsert, kKey, 0, "B" + n.substr(1) + "NEWrecord", 1).status, 0);
    ASSERT_EQ(peer.Call(op::kInsert, kKey, 0, "B" + n.substr(1) + "\x05"s + '\0' + "ab", 2).status, 0);
  }
  ASSERT_EQ(peer.Call(op::kGetEqual, "A001", 0, std::string(12, ' '), 1).status, 0);
  ASSERT_EQ(peer.Call(op::kUpdate, kKey, 0, "A001QQQchang", 1).status, 0);
  ASSERT_EQ(peer.Call(op::kGetEqual, "A002", 0, std::string(12, ' '), 1).status, 0);
  ASSERT_EQ(peer.Call(op::kDelete, kKey, 0, "", 1).status, 0);
  peer.Kill();

  RecordManager rm(testing::TestOptions(store), testing::UpperCaseLocation);
  ASSERT_EQ(testing::OpenAs(rm, "CUST", 1), 0);
  ASSERT_EQ(testing::OpenAs(rm, "LINE", 2), 0);
  EXPECT_EQ(testing::Walk(rm, 1, 0, 12), before_cust);
  EXPECT_EQ(testing::Walk(rm, 1, 1, 12).size(), before_cust.size());
  EXPECT_EQ(testing::Walk(rm, 2, 0, 8), before_line);
  EXPECT_EQ(testing::AfterTheDeadLetGo(
                [&] { return testing::Run(rm, 205, "A001", 0, std::string(12, ' '), 1).status; }),
            0)
      << "the dead process's locks are gone";
  EXPECT_EQ(testing::InsertAll(rm, 1, {"A003NEWafter"}), 0) << "the store takes writes";
  std::vector<FileSummary> files;
  ASSERT_EQ(rm.ListFiles(&files), 0);
  EXPECT_EQ(files.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(recman, recman_Crash, ::testing::ValuesIn(testing::Backends()),
                         testing::BackendTestName);

}  // namespace
}  // namespace recman
