// Commits on the disk before their calls return: the SQLite store flushes
// each commit after its writer left the writers' queue, one flush serving
// every commit written before it began, and a failed flush failing every
// commit it covered.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "recman/file_locks.h"
#include "recman/status_codes.h"
#include "recman/test_support.h"

namespace recman {
namespace {

// A VFS over the default one that follows the WAL's writes and flushes:
// how many writes stand unflushed, and how many flushes there were.
struct WalWatch {
  int unflushed = 0;
  int flushes = 0;
  std::function<void()> at_flush;  // called as a flush of the WAL begins
};
WalWatch watch;

struct WatchedFile {
  sqlite3_file base;
  bool wal;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
WatchedFile* W(sqlite3_file* f) { return reinterpret_cast<WatchedFile*>(f); }

sqlite3_vfs* real_vfs = nullptr;

int Close(sqlite3_file* f) { return W(f)->real()->pMethods->xClose(W(f)->real()); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
  return W(f)->real()->pMethods->xRead(W(f)->real(), b, n, at);
}
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
  if (W(f)->wal) ++watch.unflushed;
  return W(f)->real()->pMethods->xWrite(W(f)->real(), b, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  return W(f)->real()->pMethods->xTruncate(W(f)->real(), size);
}
int Sync(sqlite3_file* f, int flags) {
  if (W(f)->wal && watch.at_flush) watch.at_flush();
  const int rc = W(f)->real()->pMethods->xSync(W(f)->real(), flags);
  if (W(f)->wal && rc == SQLITE_OK) {
    watch.unflushed = 0;
    ++watch.flushes;
  }
  return rc;
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return W(f)->real()->pMethods->xFileSize(W(f)->real(), size);
}
int Lock(sqlite3_file* f, int level) { return W(f)->real()->pMethods->xLock(W(f)->real(), level); }
int Unlock(sqlite3_file* f, int level) { return W(f)->real()->pMethods->xUnlock(W(f)->real(), level); }
int CheckReserved(sqlite3_file* f, int* out) {
  return W(f)->real()->pMethods->xCheckReservedLock(W(f)->real(), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return W(f)->real()->pMethods->xFileControl(W(f)->real(), op, arg);
}
int SectorSize(sqlite3_file* f) { return W(f)->real()->pMethods->xSectorSize(W(f)->real()); }
int Characteristics(sqlite3_file* f) {
  return W(f)->real()->pMethods->xDeviceCharacteristics(W(f)->real());
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return W(f)->real()->pMethods->xShmMap(W(f)->real(), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return W(f)->real()->pMethods->xShmLock(W(f)->real(), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { W(f)->real()->pMethods->xShmBarrier(W(f)->real()); }
int ShmUnmap(sqlite3_file* f, int remove) {
  return W(f)->real()->pMethods->xShmUnmap(W(f)->real(), remove);
}

const sqlite3_io_methods kWatched = {2,        Close,     Read,          Write,     Truncate,
                                     Sync,     FileSize,  Lock,          Unlock,    CheckReserved,
                                     FileControl, SectorSize, Characteristics, ShmMap, ShmLock,
                                     ShmBarrier, ShmUnmap, nullptr,       nullptr};

int Open(sqlite3_vfs* /*vfs*/, const char* name, sqlite3_file* f, int flags, int* out_flags) {
  WatchedFile* file = W(f);
  file->base.pMethods = nullptr;
  file->wal = (flags & SQLITE_OPEN_WAL) != 0;
  const int rc = real_vfs->xOpen(real_vfs, name, file->real(), flags, out_flags);
  if (rc == SQLITE_OK && file->real()->pMethods) file->base.pMethods = &kWatched;
  return rc;
}

// Makes the watching VFS the default for the rest of the test program.
void WatchTheWal() {
  static sqlite3_vfs vfs;
  if (real_vfs) return;
  real_vfs = sqlite3_vfs_find(nullptr);
  vfs = *real_vfs;
  vfs.zName = "walwatch";
  vfs.szOsFile = static_cast<int>(sizeof(WatchedFile)) + real_vfs->szOsFile;
  vfs.xOpen = Open;
  sqlite3_vfs_register(&vfs, 1);
}

// Calls operation on file 1 of rm with the key's first four characters
// and the record data.
int Call(RecordManager& rm, int operation, const std::string& data) {
  std::string key = data.substr(0, 4) + std::string(26, ' ');
  std::string buffer = data;
  return rm.Call(operation, key, 0, buffer, 1);
}

// Two users of one store, each with file 1 open, under the watching VFS.
class recman_StoreFlush : public ::testing::Test {
 protected:
  void SetUp() override {
    WatchTheWal();
    const std::string store = dir_.path() + "/store.db";
    first_ = std::make_unique<RecordManager>(testing::TestOptions(store), testing::UpperCaseLocation);
    second_ = std::make_unique<RecordManager>(testing::TestOptions(store), testing::UpperCaseLocation);
    ASSERT_EQ(testing::MakeFile(*first_, "C:\\DATA\\F", "length 8 key 1+4"), 0);
    ASSERT_EQ(testing::OpenAs(*first_, "C:\\DATA\\F", 1), 0);
    ASSERT_EQ(testing::OpenAs(*second_, "C:\\DATA\\F", 1), 0);
  }
  testing::TempDir dir_;
  std::unique_ptr<RecordManager> first_, second_;
};

TEST_F(recman_StoreFlush, EveryCommitIsOnTheDiskWhenItsCallReturns) {
  RecordManager& first = *first_;
  RecordManager& second = *second_;
  EXPECT_EQ(watch.unflushed, 0);

  struct Step {
    RecordManager* rm;
    int operation;
    std::string data;
    bool commits;  // the call ends a commit
  };
  const std::string none(8, ' ');
  const std::vector<Step> steps = {
      {&first, op::kInsert, "A001one.", true},
      {&second, op::kInsert, "A002two.", true},
      {&first, op::kGetEqual, "A001    ", false},
      {&first, op::kUpdate, "A001ONE.", true},
      {&second, op::kBeginTransaction, none, false},
      {&second, op::kInsert, "A003thr.", false},
      {&second, op::kInsert, "A004fou.", false},
      {&second, op::kEndTransaction, none, true},
      {&first, op::kGetEqual, "A004    ", false},
      {&first, op::kDelete, "A004    ", true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE("operation " + std::to_string(step.operation) + " " + step.data);
    const int flushes = watch.flushes;
    ASSERT_EQ(Call(*step.rm, step.operation, step.data), 0);
    EXPECT_EQ(watch.unflushed, 0);
    EXPECT_EQ(watch.flushes > flushes, step.commits);
  }
}

TEST_F(recman_StoreFlush, ARecordsLockIsFreeBeforeTheCommitOfItsUpdateIsFlushed) {
  RecordManager& first = *first_;
  RecordManager& second = *second_;
  ASSERT_EQ(Call(first, op::kInsert, "A001one."), 0);
  ASSERT_EQ(Call(first, op::kGetEqual + op::kNoWaitLockBias, "A001    "), 0);
  // While the update's commit is flushed, the other user takes the lock
  // and reads the record as the update left it.
  std::vector<int> taken;
  std::string seen;
  watch.at_flush = [&] {
    std::string key = "A001" + std::string(26, ' ');
    std::string data(8, ' ');
    taken.push_back(second.Call(op::kGetEqual + op::kNoWaitLockBias, key, 0, data, 1));
    seen = data;
    second.Call(op::kUnlock, key, 0, data, 1);
  };
  const int updated = Call(first, op::kUpdate, "A001ONE.");
  watch.at_flush = nullptr;
  ASSERT_EQ(updated, 0);
  EXPECT_EQ(taken, std::vector<int>{0});
  EXPECT_EQ(seen, "A001ONE.");
}

// Writers' queues on one side file, as several users' stores have.
class recman_GroupFlush : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.path() + "/store.db-rmlock";
    ASSERT_TRUE(MakeLockFile(path_, 0600));
  }
  // The number of a commit made in a turn of queue.
  static std::uint32_t Commit(WriteQueue& queue) {
    EXPECT_TRUE(queue.Enter(1000));
    const std::uint32_t number = queue.CountCommit();
    queue.Leave();
    return number;
  }
  // Commits in queue and flushes that commit on a thread of its own, the
  // flush running until `until` is set; returns once the flush runs.
  static std::thread FlushingUntil(WriteQueue& queue, const std::atomic<bool>& until) {
    const std::uint32_t number = Commit(queue);
    std::atomic<bool> flushing{false};
    std::thread flusher([&queue, &until, &flushing, number] {
      EXPECT_TRUE(queue.Flushed(number, [&] {
        flushing = true;
        while (!until) std::this_thread::sleep_for(std::chrono::microseconds(100));
        return true;
      }));
    });
    while (!flushing) std::this_thread::yield();
    return flusher;
  }
  testing::TempDir dir_;
  std::string path_;
};

TEST_F(recman_GroupFlush, OneFlushServesEveryCommitWrittenBeforeItBegan) {
  WriteQueue one(path_, IdentityOf(path_)), two(path_, IdentityOf(path_));
  int flushes = 0;
  const auto flush = [&flushes] { return ++flushes, true; };
  const std::uint32_t first = Commit(one);
  const std::uint32_t second = Commit(two);
  EXPECT_TRUE(two.Flushed(second, flush));
  EXPECT_TRUE(one.Flushed(first, flush));
  EXPECT_EQ(flushes, 1);
  // A commit after the flush began needs a flush of its own.
  const std::uint32_t third = Commit(one);
  EXPECT_TRUE(one.Flushed(third, flush));
  EXPECT_EQ(flushes, 2);
}

// One writer flushes at a time: commits made while its flush runs wait
// for it, and the next flush serves them all.
TEST_F(recman_GroupFlush, CommitsMadeDuringAFlushShareTheNextOne) {
  WriteQueue one(path_, IdentityOf(path_)), two(path_, IdentityOf(path_)), three(path_, IdentityOf(path_));
  std::atomic<bool> release{false};
  std::atomic<int> later_flushes{0};
  const auto later_flush = [&later_flushes] { return ++later_flushes, true; };
  std::thread slow = FlushingUntil(one, release);
  const std::uint32_t second = Commit(two);
  std::thread b([&] { EXPECT_TRUE(two.Flushed(second, later_flush)); });
  const std::uint32_t third = Commit(three);
  std::thread c([&] { EXPECT_TRUE(three.Flushed(third, later_flush)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(later_flushes, 0);
  release = true;
  for (std::thread* t : {&slow, &b, &c}) t->join();
  EXPECT_EQ(later_flushes, 1);
}

// A flush that does not end (its writer stopped, the disk hanging) holds
// the others up only for a while: then they flush beside it.
TEST_F(recman_GroupFlush, AFlushThatDoesNotEndIsWaitedForOnlyAWhile) {
  WriteQueue one(path_, IdentityOf(path_)), two(path_, IdentityOf(path_));
  std::atomic<bool> second_flushed{false};
  std::thread stuck = FlushingUntil(one, second_flushed);
  const std::uint32_t second = Commit(two);
  const auto asked = std::chrono::steady_clock::now();
  std::chrono::duration<double, std::milli> waited{};
  EXPECT_TRUE(two.Flushed(second, [&] {
    waited = std::chrono::steady_clock::now() - asked;
    second_flushed = true;
    return true;
  }));
  stuck.join();
  EXPECT_GE(waited.count(), 5.0);
}

TEST_F(recman_GroupFlush, AFailedFlushFailsEveryCommitItCoveredAndNoLaterOne) {
  WriteQueue one(path_, IdentityOf(path_)), two(path_, IdentityOf(path_));
  int flushes = 0;
  const std::uint32_t first = Commit(one);
  const std::uint32_t second = Commit(two);
  EXPECT_FALSE(one.Flushed(first, [&flushes] { return ++flushes, false; }));
  // The second commit was written before that flush began: a flush now
  // that succeeds does not bring back what the failed one lost.
  EXPECT_FALSE(two.Flushed(second, [&flushes] { return ++flushes, true; }));
  EXPECT_EQ(flushes, 1);
  const std::uint32_t third = Commit(two);
  EXPECT_TRUE(two.Flushed(third, [&flushes] { return ++flushes, true; }));
  EXPECT_EQ(flushes, 2);
}

TEST_F(recman_GroupFlush, AFailureLongPastFailsNoCommitAsTheCountsWrap) {
  // The side file's words 2 to 4: commits counted, the last flushed, and
  // the last a failed flush covered: one two billion commits ago, and one
  // a million commits behind as the counts wrap.
  const struct {
    std::uint32_t counted;
    std::uint32_t failed;
  } cases[] = {{0x7FFFFFF0u, 0}, {0xFFFFFFF0u, 0xFFFFFFF0u - (1u << 20)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counted);
    {
      WriteQueue queue(path_, IdentityOf(path_));  // maps the first page
    }
    FILE* side = std::fopen(path_.c_str(), "r+b");
    ASSERT_NE(side, nullptr);
    const std::uint32_t words[3] = {c.counted, c.counted, c.failed};
    std::fseek(side, 2 * sizeof(std::uint32_t), SEEK_SET);
    std::fwrite(words, sizeof(words), 1, side);
    std::fclose(side);
    WriteQueue queue(path_, IdentityOf(path_));
    int flushes = 0;
    for (int i = 0; i < 40; ++i) {
      const std::uint32_t number = Commit(queue);
      EXPECT_TRUE(queue.Flushed(number, [&flushes] { return ++flushes, true; })) << number;
    }
    EXPECT_EQ(flushes, 40);
  }
}

}  // namespace
}  // namespace recman
