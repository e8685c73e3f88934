// The lock owners of each store, owner against owner: open marks (an
// exclusive one shuts out every other, any one shuts out an exclusive one)
// and record locks, between owners of one process as between processes.
#include <gtest/gtest.h>

#include <memory>

#include "recman/store.h"
#include "recman/test_support.h"

namespace recman {
namespace {

using testing::Backend;

class recman_LockOwners : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    RECMAN_SKIP_WITHOUT_SERVER(GetParam());
    test_store_ = std::make_unique<testing::TestStore>(GetParam());
    const StoreOptions options = testing::TestOptions(test_store_->name());
    StoreCode code;
    std::string why;
    store_ = options.server.empty() ? OpenSqliteStore(options, &code)
                                    : OpenServerStore(options, &code, &why);
    ASSERT_TRUE(store_) << why;
  }

  std::unique_ptr<testing::TestStore> test_store_;
  std::unique_ptr<Store> store_;
};

TEST_P(recman_LockOwners, OpenMarksAndRecordLocksShutOthersOut) {
  auto a = store_->NewLockOwner(), b = store_->NewLockOwner(), c = store_->NewLockOwner();
  EXPECT_EQ(a->MarkOpen(7, false), LockResult::kTaken);
  EXPECT_EQ(b->MarkOpen(7, false), LockResult::kTaken);
  EXPECT_EQ(c->MarkOpen(7, true), LockResult::kHeldByOther);
  EXPECT_EQ(a->MarkOpen(7, true), LockResult::kHeldByOther) << "b has it open";
  b->ClearOpen(7);
  EXPECT_EQ(c->MarkOpen(7, true), LockResult::kHeldByOther)
      << "a refused change of kind keeps the mark a had";
  EXPECT_EQ(a->MarkOpen(7, true), LockResult::kTaken);
  EXPECT_EQ(b->MarkOpen(7, false), LockResult::kHeldByOther);
  EXPECT_EQ(c->MarkOpen(8, true), LockResult::kTaken) << "another file is another mark";
  a.reset();
  EXPECT_EQ(b->MarkOpen(7, false), LockResult::kTaken) << "the mark ended with its owner";

  EXPECT_EQ(b->LockRecord(7, 3), LockResult::kTaken);
  EXPECT_EQ(b->LockRecord(7, 3), LockResult::kTaken) << "its own lock again";
  EXPECT_EQ(c->LockRecord(7, 3), LockResult::kHeldByOther);
  EXPECT_EQ(c->LockRecord(7, 4), LockResult::kTaken);
  b->UnlockRecord(7, 3);
  EXPECT_EQ(c->LockRecord(7, 3), LockResult::kTaken);
}

INSTANTIATE_TEST_SUITE_P(recman, recman_LockOwners, ::testing::ValuesIn(testing::Backends()),
                         testing::BackendTestName);

}  // namespace
}  // namespace recman
