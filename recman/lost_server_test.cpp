// The server store's server stopped while a user writes, again and again
// at random moments: the writer's next call gives 91, and each transaction
// it ran is wholly there or wholly gone once the server is back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <map>
#include <thread>

#include "recman/status_codes.h"
#include "recman/test_support.h"

namespace recman {
namespace {

const std::string kKey(30, ' ');
constexpr int kLines = 5;

// Invoice n: a head record "H" + n and kLines line records "L" + n + line.
std::string Number(int n) { return std::to_string(100000 + n).substr(1); }

TEST(recman_LostServer, StoppedMidTransactionGives91AndLeavesEachWholeOrGone) {
  RECMAN_SKIP_WITHOUT_SERVER(testing::Backend::kServer);
  testing::OwnServer server;
  ASSERT_NE(server.connection().find("host="), std::string::npos) << server.connection();
  {
    RecordManager rm(testing::TestOptions(server.connection()), testing::UpperCaseLocation);
    ASSERT_EQ(rm.StoreFault(), "");
    ASSERT_EQ(testing::MakeFile(rm, "HEAD", "length 8 key 1+6"), 0);
    ASSERT_EQ(testing::MakeFile(rm, "LINE", "length 8 key 1+7 key 2+5 dup"), 0);
  }
  std::mt19937 random(std::random_device{}());
  int next = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    std::atomic<int> failed{-1}, later{-1};
    std::thread writer([&] {
      RecordManager rm(testing::TestOptions(server.connection()), testing::UpperCaseLocation);
      if (testing::OpenAs(rm, "HEAD", 1) != 0 || testing::OpenAs(rm, "LINE", 2) != 0) return;
      for (;;) {
        const std::string n = Number(next++);
        int status = testing::Run(rm, op::kBeginTransaction, kKey, 0, "", 0).status;
        if (status == 0) status = testing::InsertAll(rm, 1, {"H" + n + "ab"});
        for (int line = 0; line < kLines && status == 0; ++line)
          status = testing::InsertAll(rm, 2, {"L" + n + std::to_string(line) + "x"});
        if (status == 0) status = testing::Run(rm, op::kEndTransaction, kKey, 0, "", 0).status;
        if (status != 0) {
          failed = status;
          // Every later call meets the loss too.
          later = testing::Run(rm, op::kGetFirst, kKey, 0, std::string(8, ' '), 1).status;
          return;
        }
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 200));
    server.Crash();
    writer.join();
    EXPECT_EQ(failed.load(), status::kServerLost);
    EXPECT_EQ(later.load(), status::kServerLost);
    server.Start();
  }
  RecordManager rm(testing::TestOptions(server.connection()), testing::UpperCaseLocation);
  ASSERT_EQ(testing::OpenAs(rm, "HEAD", 1), 0);
  ASSERT_EQ(testing::OpenAs(rm, "LINE", 2), 0);
  const std::vector<std::string> heads = testing::Walk(rm, 1, 0, 8);
  const std::vector<std::string> lines = testing::Walk(rm, 2, 0, 8);
  ASSERT_FALSE(heads.empty()) << "the writer wrote something before the first stop";
  std::map<std::string, int> lines_of;
  for (const std::string& line : lines) ++lines_of[line.substr(1, 5)];
  for (const std::string& head : heads) {
    EXPECT_EQ(lines_of[head.substr(1, 5)], kLines) << "invoice " << head;
    lines_of.erase(head.substr(1, 5));
  }
  EXPECT_TRUE(lines_of.empty()) << "lines without their invoice: " << lines_of.size();

  // A program that starts while the server is stopped meets the loss too.
  server.Crash();
  RecordManager late(testing::TestOptions(server.connection()), testing::UpperCaseLocation);
  EXPECT_NE(late.StoreFault(), "");
  EXPECT_EQ(testing::OpenAs(late, "HEAD", 1), status::kServerLost);
  server.Start();
}

}  // namespace
}  // namespace recman
