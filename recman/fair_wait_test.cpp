// Writers contending for the store take turns: eight users writing back to
// back each finish a fair share of the transactions.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "recman/status_codes.h"
#include "recman/test_support.h"

namespace recman {
namespace {

constexpr char kFile[] = "C:\\DATA\\LEDGER";

TEST(recman_FairWait, EightWritersEachFinishAFairShare) {
  constexpr int kWriters = 8;
  constexpr int kTotal = 800;
  testing::TempDir dir;
  const std::string store = dir.path() + "/store.db";
  {
    RecordManager rm(testing::TestOptions(store), testing::UpperCaseLocation);
    ASSERT_EQ(testing::MakeFile(rm, kFile, "length 12 key 1+12"), 0);
  }
  std::atomic<int> total{0};
  std::atomic<bool> failed{false};
  std::vector<int> done(kWriters, 0);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      // Each writer is a user of its own: its own store connection and locks.
      RecordManager rm(testing::TestOptions(store), testing::UpperCaseLocation);
      if (testing::OpenAs(rm, kFile, 1) != 0) {
        failed = true;
        return;
      }
      for (int n = 0; total < kTotal; ++n) {
        char record[13];
        std::snprintf(record, sizeof record, "%02d%010d", w, n);
        const bool ok = testing::Run(rm, op::kBeginTransaction, "", 0, "", 0).status == 0 &&
                        testing::InsertAll(rm, 1, {record}) == 0 &&
                        testing::Run(rm, op::kEndTransaction, "", 0, "", 0).status == 0;
        if (!ok) {
          failed = true;
          return;
        }
        ++done[w];
        ++total;
      }
    });
  }
  for (std::thread& t : writers) t.join();
  EXPECT_FALSE(failed) << "a writer met a fault or waited past the busy wait";
  for (int w = 0; w < kWriters; ++w)
    EXPECT_GE(done[w], kTotal / kWriters / 4) << "writer " << w << " of " << kWriters;
}

// A writer that gave up waiting (85) leaves no ticket in the way of the
// next one.
TEST(recman_FairWait, AWriterThatGaveUpHoldsNoOneUp) {
  testing::TempDir dir;
  const std::string store = dir.path() + "/store.db";
  RecordManager holder(testing::TestOptions(store), testing::UpperCaseLocation);
  ASSERT_EQ(testing::MakeFile(holder, kFile, "length 12 key 1+12"), 0);
  StoreOptions impatient_options = testing::TestOptions(store);
  impatient_options.busy_timeout_ms = 50;
  RecordManager impatient(impatient_options, testing::UpperCaseLocation);
  RecordManager next(testing::TestOptions(store), testing::UpperCaseLocation);
  ASSERT_EQ(testing::Run(holder, op::kBeginTransaction, "", 0, "", 0).status, 0);
  EXPECT_EQ(testing::Run(impatient, op::kBeginTransaction, "", 0, "", 0).status,
            status::kFileInUse);
  ASSERT_EQ(testing::Run(holder, op::kEndTransaction, "", 0, "", 0).status, 0);
  EXPECT_EQ(testing::Run(next, op::kBeginTransaction, "", 0, "", 0).status, 0);
  EXPECT_EQ(testing::Run(next, op::kEndTransaction, "", 0, "", 0).status, 0);
  EXPECT_EQ(testing::Run(impatient, op::kBeginTransaction, "", 0, "", 0).status, 0);
  EXPECT_EQ(testing::Run(impatient, op::kEndTransaction, "", 0, "", 0).status, 0);
}

}  // namespace
}  // namespace recman
