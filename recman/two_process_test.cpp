// Locks, file use and update conflicts between two real processes: this
// test and a recman_peer it spawns on the same store.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "recman/peer_process.h"
#include "recman/status_codes.h"
#include "recman/test_support.h"

namespace recman {
namespace {

using testing::PeerProcess;


constexpr char kFile[] = "C:\\DATA\\CUST";
const std::string kPath = std::string(kFile) + '\0';
const std::string kBlanks(12, ' ');
const std::string kKey(30, ' ');

// Two processes on one store; the store is the SQLite one unless a
// parameterised suite names another.
class TwoProcessFixture : public ::testing::Test {
 protected:
  virtual testing::Backend StoreBackend() const { return testing::Backend::kSqlite; }

  void SetUp() override {
    RECMAN_SKIP_WITHOUT_SERVER(StoreBackend());
    test_store_ = std::make_unique<testing::TestStore>(StoreBackend());
    store_ = test_store_->name();
    ASSERT_NE(store_, "");
    rm_ = std::make_unique<RecordManager>(testing::TestOptions(store_),
                                          testing::UpperCaseLocation);
    ASSERT_EQ(testing::MakeFile(*rm_, kFile, "length 12 key 1+4 key 5+3 dup mod"), 0);
    ASSERT_EQ(testing::OpenAs(*rm_, kFile, 1), 0);
    ASSERT_EQ(testing::InsertAll(*rm_, 1, {"A001XYZhello", "A002ABCworld", "A003XYZthird"}), 0);
    peer_ = std::make_unique<PeerProcess>(store_);
    ASSERT_TRUE(peer_->running());
    ASSERT_EQ(peer_->Call(op::kOpen, kPath, 0, std::string(1, '\0'), 1).status, 0);
  }

  int Here(int operation, const std::string& key, const std::string& data = kBlanks) {
    return testing::Run(*rm_, operation, key, 0, data, 1).status;
  }
  int There(int operation, const std::string& key, const std::string& data = kBlanks) {
    return peer_->Call(operation, key, 0, data, 1).status;
  }

  std::unique_ptr<testing::TestStore> test_store_;
  std::string store_;
  std::unique_ptr<RecordManager> rm_;
  std::unique_ptr<PeerProcess> peer_;
};

// The cases every store passes alike.
class recman_TwoProcesses : public TwoProcessFixture,
                            public ::testing::WithParamInterface<testing::Backend> {
 protected:
  testing::Backend StoreBackend() const override { return GetParam(); }
};

// The lock side file of the SQLite store.
class recman_TwoProcessesOnFile : public TwoProcessFixture {};

TEST_P(recman_TwoProcesses, LockedRecordGives84AtOnceToOthers) {
  ASSERT_EQ(There(205, "A001"), 0);
  EXPECT_EQ(Here(205, "A001"), status::kRecordInUse);
  EXPECT_EQ(Here(op::kGetEqual, "A001"), 0) << "a read without a lock is not refused";
  EXPECT_EQ(Here(op::kUpdate, kKey, "A001XYZnewer"), status::kRecordInUse);
  EXPECT_EQ(Here(op::kDelete, kKey), status::kRecordInUse);
  EXPECT_EQ(Here(205, "A002"), 0) << "other records stay free";
}

TEST_P(recman_TwoProcesses, LockDiesWithItsHolder) {
  ASSERT_EQ(There(205, "A001"), 0);
  ASSERT_EQ(Here(205, "A001"), status::kRecordInUse);
  peer_->Kill();
  EXPECT_EQ(testing::AfterTheDeadLetGo([&] { return Here(205, "A001"); }), 0);
}

struct Release {
  const char* name;
  std::function<int(PeerProcess&)> act;
  int then_status;  // of this side's locked read of A001 afterwards
};

TEST_P(recman_TwoProcesses, LockEndsWithEachReleasingCall) {
  const std::vector<Release> releases = {
      {"unlock", [](PeerProcess& p) { return p.Call(27, kKey, 0, kBlanks, 1).status; }, 0},
      {"next locked read",
       [](PeerProcess& p) { return p.Call(205, "A002", 0, kBlanks, 1).status; }, 0},
      {"update",
       [](PeerProcess& p) { return p.Call(3, kKey, 0, "A001XYZchange", 1).status; }, 0},
      {"close", [](PeerProcess& p) { return p.Call(1, kKey, 0, kBlanks, 1).status; }, 0},
      {"delete", [](PeerProcess& p) { return p.Call(4, kKey, 0, kBlanks, 1).status; },
       status::kKeyNotFound},
  };
  for (const Release& r : releases) {
    SCOPED_TRACE(r.name);
    ASSERT_EQ(There(op::kOpen, kPath, std::string(1, '\0')), 0);
    ASSERT_EQ(There(205, "A001"), 0);
    ASSERT_EQ(Here(205, "A001"), status::kRecordInUse);
    ASSERT_EQ(r.act(*peer_), 0);
    EXPECT_EQ(Here(205, "A001"), r.then_status);
    Here(op::kUnlock, kKey);
  }
}

// The lock delay after a refusal waits for the holder: it ends when the
// peer lets go (after 50 ms here), long before its bound of a minute.
TEST_P(recman_TwoProcesses, TheLockDelayEndsWhenTheHolderLetsGo) {
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    std::function<int()> hold;     // the peer's
    std::function<int()> refused;  // this side's call that meets it
    std::function<int()> let_go;   // the peer's
  };
  const std::vector<Case> cases = {
      {"record lock", [&] { return There(205, "A001"); }, [&] { return Here(205, "A001"); },
       [&] { return There(op::kUnlock, kKey); }},
      {"exclusive open",
       [&] {
         EXPECT_EQ(Here(op::kClose, kKey), 0);
         EXPECT_EQ(There(op::kClose, kKey), 0);
         return peer_->Call(op::kOpen, kPath, kOpenExclusive, std::string(1, '\0'), 1).status;
       },
       [&] { return testing::OpenAs(*rm_, kFile, 1); }, [&] { return There(op::kClose, kKey); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.hold(), 0);
    const int refusal = c.refused();
    ASSERT_TRUE(refusal == status::kRecordInUse || refusal == status::kFileInUse) << refusal;
    std::atomic<int> released{-1};
    std::thread holder([&] {
      std::this_thread::sleep_for(50ms);
      released = c.let_go();
    });
    const auto start = std::chrono::steady_clock::now();
    rm_->AwaitLockHolder(60000);
    const auto waited = std::chrono::steady_clock::now() - start;
    holder.join();
    ASSERT_EQ(released, 0);
    EXPECT_LT(waited, 30s);
    EXPECT_EQ(c.refused(), 0) << "the call made again";
  }
  // With no refusal to wait for, the delay is the whole count.
  const auto start = std::chrono::steady_clock::now();
  rm_->AwaitLockHolder(40);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
}

// Users who wait for one file in turn each get it once the user before
// lets go: one user's wait never keeps the others out.
TEST_P(recman_TwoProcesses, UsersWaitingForOneFileEachGetItInTurn) {
  using namespace std::chrono_literals;
  ASSERT_EQ(Here(op::kClose, kKey), 0);
  ASSERT_EQ(There(op::kClose, kKey), 0);
  ASSERT_EQ(peer_->Call(op::kOpen, kPath, kOpenExclusive, std::string(1, '\0'), 1).status, 0);
  std::vector<std::unique_ptr<PeerProcess>> waiters;
  for (int i = 0; i < 7; ++i) waiters.push_back(std::make_unique<PeerProcess>(store_));
  std::vector<int> got(waiters.size(), -1);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < waiters.size(); ++i)
    threads.emplace_back([&, i] {
      PeerProcess& w = *waiters[i];
      for (int tries = 0; tries < 50 && got[i] == -1; ++tries) {
        const int s = w.Call(op::kOpen, kPath, kOpenExclusive, std::string(1, '\0'), 1).status;
        if (s == status::kFileInUse) w.AwaitLockHolder(200);
        else got[i] = s;
      }
      if (got[i] != 0) return;
      std::this_thread::sleep_for(5ms);
      w.Call(op::kClose, kKey, 0, kBlanks, 1);
    });
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(There(op::kClose, kKey), 0);
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], 0) << "waiter " << i;
}

TEST_P(recman_TwoProcesses, FileInUseGives85AndIsNeverWiped) {
  std::string stat(400, ' ');
  ASSERT_EQ(testing::Run(*rm_, op::kStat, std::string(64, ' '), 0, stat, 1).status, 0);
  stat = testing::Run(*rm_, op::kStat, std::string(64, ' '), 0, std::string(400, ' '), 1).data;
  ASSERT_EQ(Here(op::kClose, kKey), 0);
  EXPECT_EQ(testing::Run(*rm_, op::kCreate, kPath, 0, stat, 0).status, status::kFileInUse)
      << "the peer has the file open";
  ASSERT_EQ(There(op::kClose, kKey), 0);
  ASSERT_EQ(There(op::kOpen, kPath, std::string(1, '\0')), 0);
  ASSERT_EQ(peer_->Call(op::kOpen, kPath, kOpenExclusive, std::string(1, '\0'), 2).status,
            status::kFileInUse)
      << "its own other handle is in the way";
  ASSERT_EQ(There(op::kClose, kKey), 0);
  ASSERT_EQ(peer_->Call(op::kOpen, kPath, kOpenExclusive, std::string(1, '\0'), 2).status, 0);
  EXPECT_EQ(testing::OpenAs(*rm_, kFile, 1), status::kFileInUse);
  EXPECT_EQ(rm_->DeleteFile(kFile, ""), status::kFileInUse);
  peer_->Kill();
  ASSERT_EQ(testing::AfterTheDeadLetGo([&] { return testing::OpenAs(*rm_, kFile, 1); }), 0);
  EXPECT_EQ(testing::Walk(*rm_, 1, 0, 12).size(), 3u) << "no record was lost";
}

TEST_P(recman_TwoProcesses, ChangeByAnotherSinceTheReadGives80) {
  ASSERT_EQ(Here(op::kGetEqual, "A001"), 0);
  ASSERT_EQ(There(op::kGetEqual, "A001"), 0);
  ASSERT_EQ(There(op::kUpdate, kKey, "A001XYZtheirs"), 0);
  EXPECT_EQ(Here(op::kUpdate, kKey, "A001XYZmine.."), status::kConflict);
  EXPECT_EQ(Here(op::kDelete, kKey), status::kConflict);
  ASSERT_EQ(Here(op::kGetEqual, "A001"), 0);
  EXPECT_EQ(Here(op::kUpdate, kKey, "A001XYZmine.."), 0) << "a fresh read may update";
  EXPECT_EQ(There(op::kDelete, kKey), status::kConflict) << "and now the peer is behind";
}

TEST_P(recman_TwoProcesses, DeleteByAnotherGives80) {
  ASSERT_EQ(Here(op::kGetEqual, "A002"), 0);
  ASSERT_EQ(There(op::kGetEqual, "A002"), 0);
  ASSERT_EQ(There(op::kDelete, kKey), 0);
  EXPECT_EQ(Here(op::kUpdate, kKey, "A002ABCmine.."), status::kConflict);
  EXPECT_EQ(Here(op::kGetNext, kKey), 0) << "currency survives the other's delete";
}

TEST_P(recman_TwoProcesses, RecordsChangedInAnOpenTransactionAreInUse) {
  ASSERT_EQ(There(op::kBeginTransaction, kKey), 0);
  ASSERT_EQ(There(op::kGetEqual, "A003"), 0);
  ASSERT_EQ(There(op::kUpdate, kKey, "A003XYZuncomm"), 0);
  EXPECT_EQ(Here(205, "A003"), status::kRecordInUse);
  const testing::Result seen = testing::Run(*rm_, op::kGetEqual, "A003", 0, kBlanks, 1);
  EXPECT_EQ(seen.data, "A003XYZthird") << "uncommitted changes are not seen";
  ASSERT_EQ(There(op::kAbortTransaction, kKey), 0);
  EXPECT_EQ(Here(205, "A003"), 0);
}

// A walk reads ahead, yet every get next sees what others changed since
// the last call, as a fresh seek from the current record would.
TEST_P(recman_TwoProcesses, AWalkSeesEveryChangeMadeBetweenItsSteps) {
  ASSERT_EQ(testing::OpenAs(*rm_, kFile, 2), 0);
  const auto next = [this] { return testing::Run(*rm_, op::kGetNext, kKey, 0, kBlanks, 1); };
  ASSERT_EQ(testing::Run(*rm_, op::kGetFirst, kKey, 0, kBlanks, 1).data, "A001XYZhello");
  ASSERT_EQ(There(op::kGetEqual, "A002"), 0);
  ASSERT_EQ(There(op::kDelete, kKey), 0);
  EXPECT_EQ(next().data, "A003XYZthird") << "a record another deleted is passed over";
  EXPECT_EQ(next().status, status::kEndOfFile);
  ASSERT_EQ(There(op::kInsert, kKey, "A004XYZfours"), 0);
  EXPECT_EQ(next().data, "A004XYZfours") << "a record another inserted is met";
  ASSERT_EQ(testing::InsertAll(*rm_, 2, {"A005XYZfifth"}), 0);
  EXPECT_EQ(next().data, "A005XYZfifth") << "one this process inserted is met";
  ASSERT_EQ(testing::Run(*rm_, op::kGetPrevious, kKey, 0, kBlanks, 1).data, "A004XYZfours");
  ASSERT_EQ(There(op::kGetEqual, "A003"), 0);
  ASSERT_EQ(There(op::kUpdate, kKey, "A003XYZchang"), 0);
  EXPECT_EQ(testing::Run(*rm_, op::kGetPrevious, kKey, 0, kBlanks, 1).data, "A003XYZchang")
      << "a record another changed is read as it is now";
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST_F(recman_TwoProcessesOnFile, LockFileIsTheOwnersOrItsGroupsAlone) {
  EXPECT_EQ(ModeOf(store_ + "-rmlock"), 0600u);
  testing::TempDir shared_dir;
  StoreOptions shared = testing::TestOptions(shared_dir.path() + "/shared.db");
  shared.group_shared = true;
  RecordManager rm(shared, testing::UpperCaseLocation);
  ASSERT_EQ(testing::MakeFile(rm, kFile, "length 12 key 1+4"), 0);
  EXPECT_EQ(ModeOf(shared.database_path), 0660u);
  EXPECT_EQ(ModeOf(shared.database_path + "-rmlock"), 0660u);
}

// Whatever happens to the lock file while the peer holds a lock, no other
// handle is granted that lock or an open mark on a second file; once the
// holders are gone, relock takes the new file on.
TEST_F(recman_TwoProcessesOnFile, ALockFileRemovedOrReplacedGrantsNothingTwice) {
  const std::string lock_file = store_ + "-rmlock";
  const std::vector<std::pair<const char*, std::function<void()>>> mishaps = {
      {"removed", [&] { ::unlink(lock_file.c_str()); }},
      {"replaced",
       [&] {
         std::ofstream(lock_file + ".new") << "";
         ::rename((lock_file + ".new").c_str(), lock_file.c_str());
       }},
  };
  for (const auto& [name, mishap] : mishaps) {
    SCOPED_TRACE(name);
    ASSERT_EQ(There(205, "A001"), 0);
    mishap();
    RecordManager late(testing::TestOptions(store_), testing::UpperCaseLocation);
    EXPECT_NE(late.StoreFault().find("relock"), std::string::npos) << late.StoreFault();
    EXPECT_EQ(testing::OpenAs(late, kFile, 1), status::kIoError);
    EXPECT_EQ(peer_->Call(op::kOpen, kPath, 0, std::string(1, '\0'), 2).status,
              status::kIoError)
        << "a new handle of the holder's process is no exception";
    EXPECT_EQ(Here(205, "A001"), status::kRecordInUse) << "the old file still holds the lock";
    ASSERT_EQ(There(op::kUnlock, kKey), 0);
  }
  peer_.reset();
  rm_.reset();
  ASSERT_EQ(std::system((testing::ProgramDir() + "/recutil --store '" + store_ + "' relock")
                            .c_str()),
            0);
  RecordManager after(testing::TestOptions(store_), testing::UpperCaseLocation);
  EXPECT_EQ(after.StoreFault(), "");
  ASSERT_EQ(testing::OpenAs(after, kFile, 1), 0);
  EXPECT_EQ(testing::Run(after, 205, "A001", 0, kBlanks, 1).status, 0);
}

// A second user on a thread of its own (its own store connection and lock
// descriptions) re-creates a file over and over while this one opens and
// reads it: an open meets the old file or the new one, never a file that
// is going away.
TEST_P(recman_TwoProcesses, OpenWhileAnotherReCreatesNeverMeetsAVanishedFile) {
  const std::string race = "C:\\DATA\\RACE";
  const std::string description = "length 12 key 1+4";
  ASSERT_EQ(testing::MakeFile(*rm_, race, description), 0);
  std::atomic<bool> done{false};
  std::thread recreator([this, &race, &description, &done] {
    RecordManager other(testing::TestOptions(store_), testing::UpperCaseLocation);
    for (int i = 0; i < 1500; ++i) testing::MakeFile(other, race, description);
    done = true;
  });
  std::map<int, int> seen;
  while (!done) {
    const int opened = testing::OpenAs(*rm_, race, 2);
    ++seen[opened == 0 ? testing::Run(*rm_, op::kGetFirst, kKey, 0, kBlanks, 2).status : opened];
    testing::Run(*rm_, op::kClose, kKey, 0, kBlanks, 2);
  }
  recreator.join();
  for (const auto& [status_code, count] : seen)
    EXPECT_TRUE(status_code == status::kEndOfFile || status_code == status::kFileInUse)
        << "status " << status_code << " seen " << count << " times";
}

INSTANTIATE_TEST_SUITE_P(recman, recman_TwoProcesses, ::testing::ValuesIn(testing::Backends()),
                         testing::BackendTestName);

}  // namespace
}  // namespace recman

namespace recman {
namespace {

// SQLite marks a connection's use of the WAL index with a shared lock on
// byte 128 of the -shm file; a process that finds no such lock takes the
// index for abandoned and truncates it under the others' mappings.
bool WalIndexInUseByAnother(const std::string& shm) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(shm.c_str(), O_RDWR);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 128;
    probe.l_len = 1;
    const bool held = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::_exit(held ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(recman_WalIndex, AWalkKeepsTheConnectionsHoldOnTheWalIndex) {
  testing::TempDir dir;
  const std::string store = dir.path() + "/store.db";
  RecordManager rm(testing::TestOptions(store), testing::UpperCaseLocation);
  ASSERT_EQ(testing::MakeFile(rm, kFile, "length 12 key 1+4 key 5+3 dup mod"), 0);
  ASSERT_EQ(testing::OpenAs(rm, kFile, 1), 0);
  ASSERT_EQ(testing::InsertAll(rm, 1, {"A001XYZhello", "A002ABCworld", "A003XYZthird"}), 0);
  ASSERT_TRUE(WalIndexInUseByAnother(store + "-shm"));
  EXPECT_EQ(testing::Walk(rm, 1, 0, 12).size(), 3u);
  EXPECT_TRUE(WalIndexInUseByAnother(store + "-shm")) << "the walk's watch on the index dropped SQLite's locks";
}

}  // namespace
}  // namespace recman
