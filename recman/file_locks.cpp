#include "recman/file_locks.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>

namespace recman {

namespace {

off_t FileBase(std::int64_t file_id) { return static_cast<off_t>(file_id) << 33; }
off_t RecordByte(std::int64_t file_id, std::uint32_t position) {
  return FileBase(file_id) + 1 + off_t{position};
}

// A lock of type over the one byte at start.
struct flock OneByte(off_t start, short type) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = 1;
  return lock;
}

// Sets a lock of type on the byte at start of the side file open at fd
// (F_UNLCK lets it go), without waiting.
LockResult SetByte(int fd, off_t start, short type) {
  if (fd < 0) return LockResult::kFailed;
  struct flock lock = OneByte(start, type);
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return LockResult::kHeldByOther;
    return LockResult::kFailed;
  }
  return LockResult::kTaken;
}

class FileLockOwner : public LockOwner {
 public:
  FileLockOwner(const std::string& path, const LockFileIdentity& identity)
      : fd_(identity.valid ? ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW) : -1) {
    struct stat opened;
    if (fd_ >= 0 && (::fstat(fd_, &opened) != 0 || opened.st_dev != identity.device ||
                     opened.st_ino != identity.inode)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FileLockOwner() override {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLockOwner(const FileLockOwner&) = delete;
  FileLockOwner& operator=(const FileLockOwner&) = delete;

  LockResult MarkOpen(std::int64_t file_id, bool exclusive) override {
    return Set(FileBase(file_id), exclusive ? F_WRLCK : F_RDLCK);
  }
  void ClearOpen(std::int64_t file_id) override { Set(FileBase(file_id), F_UNLCK); }
  LockResult LockRecord(std::int64_t file_id, std::uint32_t position) override {
    return Set(RecordByte(file_id, position), F_WRLCK);
  }
  void UnlockRecord(std::int64_t file_id, std::uint32_t position) override {
    Set(RecordByte(file_id, position), F_UNLCK);
  }
  // The holder usually lets go within a few milliseconds, so its lock is
  // looked at every quarter of a millisecond; a blocking wait would need
  // a timer signal to end it.
  bool AwaitFree(const LockSpot& spot, int timeout_ms) override {
    if (fd_ < 0) return false;
    const off_t start = spot.open_mark ? FileBase(spot.file_id) : RecordByte(spot.file_id, spot.position);
    const short type = spot.open_mark && !spot.exclusive ? F_RDLCK : F_WRLCK;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      struct flock lock = OneByte(start, type);
      if (::fcntl(fd_, F_OFD_GETLK, &lock) != 0 && errno != EINTR) return false;
      if (lock.l_type == F_UNLCK) return true;
      if (std::chrono::steady_clock::now() >= until) return false;
      const struct timespec pause = {0, 250000};
      ::nanosleep(&pause, nullptr);
    }
  }

 private:
  LockResult Set(off_t start, short type) { return SetByte(fd_, start, type); }

  int fd_;
};

}  // namespace

namespace {

constexpr off_t kQueuePage = 4096;
constexpr std::uint32_t kQueueSlots = 4096;

// A ticket's slot byte, locked by its writer while it waits and writes.
off_t SlotOf(std::uint32_t ticket) { return kQueuePage + ticket % kQueueSlots; }

enum Word { kNextTicket, kServed, kCommitted, kFlushed, kFlushFailed, kFlushesEnded };

constexpr off_t kFlusherByte = kQueuePage + kQueueSlots;

// True when commit a is b or came after it (the counts wrap).
bool AtOrAfter(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) >= 0; }

// Raises *word to value unless it stands there or later already.
void RaiseTo(std::uint32_t* word, std::uint32_t value) {
  std::uint32_t seen = __atomic_load_n(word, __ATOMIC_SEQ_CST);
  while (!AtOrAfter(seen, value) &&
         !__atomic_compare_exchange_n(word, &seen, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
  }
}

bool SetSlot(int fd, std::uint32_t ticket, short type, int command) {
  struct flock lock = OneByte(SlotOf(ticket), type);
  while (::fcntl(fd, command, &lock) != 0)
    if (errno != EINTR) return false;
  return command != F_OFD_GETLK || lock.l_type != F_UNLCK;
}

void WaitForChange(std::uint32_t* word, std::uint32_t seen, long nanoseconds) {
  const struct timespec pause = {0, nanoseconds};
  ::syscall(SYS_futex, word, FUTEX_WAIT, seen, &pause, nullptr, 0);
}

void WakeAll(std::uint32_t* word) {
  ::syscall(SYS_futex, word, FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
}

}  // namespace

WriteQueue::WriteQueue(const std::string& lock_path, const LockFileIdentity& identity) {
  if (!identity.valid) return;
  fd_ = ::open(lock_path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  struct stat opened;
  if (fd_ < 0 || ::fstat(fd_, &opened) != 0 || opened.st_dev != identity.device ||
      opened.st_ino != identity.inode ||
      (opened.st_size < kQueuePage && ::ftruncate(fd_, kQueuePage) != 0)) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return;
  }
  void* page = ::mmap(nullptr, kQueuePage, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (page != MAP_FAILED) words_ = static_cast<std::uint32_t*>(page);
}

WriteQueue::~WriteQueue() {
  if (inside_) Leave();
  if (words_) ::munmap(words_, kQueuePage);
  if (fd_ >= 0) ::close(fd_);
}

bool WriteQueue::Holds(std::uint32_t ticket) const {
  return SetSlot(fd_, ticket, F_WRLCK, F_OFD_GETLK);
}

// Moves the queue on from ticket, when it is still the one served.
void WriteQueue::Pass(std::uint32_t ticket) {
  std::uint32_t expected = ticket;
  if (__atomic_compare_exchange_n(&words_[kServed], &expected, ticket + 1, false, __ATOMIC_SEQ_CST,
                                  __ATOMIC_SEQ_CST))
    WakeAll(&words_[kServed]);
}

bool WriteQueue::Enter(int timeout_ms) {
  if (!words_) return true;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    ticket_ = __atomic_fetch_add(&words_[kNextTicket], 1, __ATOMIC_SEQ_CST);
    if (!SetSlot(fd_, ticket_, F_WRLCK, F_OFD_SETLK)) {
      // Another writer, a whole ring of tickets ahead, holds the slot.
      Pass(ticket_);
      if (std::chrono::steady_clock::now() >= until) return false;
      continue;
    }
    for (;;) {
      const std::uint32_t served = __atomic_load_n(&words_[kServed], __ATOMIC_SEQ_CST);
      const std::int32_t ahead = static_cast<std::int32_t>(ticket_ - served);
      if (ahead == 0) {
        inside_ = true;
        return true;
      }
      if (ahead < 0) break;  // passed over: a new ticket
      if (!Holds(served)) {
        Pass(served);
        continue;
      }
      if (std::chrono::steady_clock::now() >= until) {
        SetSlot(fd_, ticket_, F_UNLCK, F_OFD_SETLK);
        return false;
      }
      WaitForChange(&words_[kServed], served, 1000000);
    }
    SetSlot(fd_, ticket_, F_UNLCK, F_OFD_SETLK);
  }
}

void WriteQueue::Leave() {
  if (!inside_) return;
  inside_ = false;
  SetSlot(fd_, ticket_, F_UNLCK, F_OFD_SETLK);
  Pass(ticket_);
}

std::uint32_t WriteQueue::CountCommit() {
  if (!words_) return 0;
  return __atomic_add_fetch(&words_[kCommitted], 1, __ATOMIC_SEQ_CST);
}

bool WriteQueue::Lost(std::uint32_t number) const {
  return AtOrAfter(__atomic_load_n(&words_[kFlushFailed], __ATOMIC_SEQ_CST), number);
}

bool WriteQueue::FlushedAlready(std::uint32_t number) const {
  return AtOrAfter(__atomic_load_n(&words_[kFlushed], __ATOMIC_SEQ_CST), number);
}

std::uint32_t WriteQueue::CountedSoFar() const {
  return __atomic_load_n(&words_[kCommitted], __ATOMIC_SEQ_CST);
}

// How far behind the last commit flushed a failure is kept, so that the
// counts wrapping never bring a failure long past before a commit again.
constexpr std::uint32_t kFailureKept = 1u << 20;

void WriteQueue::NoteFlush(std::uint32_t covered, bool ok) {
  if (!ok) {
    RaiseTo(&words_[kFlushFailed], covered);
    return;
  }
  RaiseTo(&words_[kFlushed], covered);
  RaiseTo(&words_[kFlushFailed], covered - kFailureKept);
}

void WriteQueue::EndFlush() {
  __atomic_add_fetch(&words_[kFlushesEnded], 1, __ATOMIC_SEQ_CST);
  WakeAll(&words_[kFlushesEnded]);
}

// True unless another writer holds the place (a lock that cannot be
// taken for another reason lets this writer flush at once).
bool WriteQueue::TakeFlusher() { return SetByte(fd_, kFlusherByte, F_WRLCK) != LockResult::kHeldByOther; }

void WriteQueue::LeaveFlusher() { SetByte(fd_, kFlusherByte, F_UNLCK); }

std::uint32_t WriteQueue::FlushesEnded() const {
  return __atomic_load_n(&words_[kFlushesEnded], __ATOMIC_SEQ_CST);
}

void WriteQueue::AwaitFlushEnd(std::uint32_t ends) { WaitForChange(&words_[kFlushesEnded], ends, 1000000); }

LockFileIdentity IdentityOf(const std::string& path) {
  LockFileIdentity identity;
  struct stat there;
  if (::lstat(path.c_str(), &there) != 0 || !S_ISREG(there.st_mode)) return identity;
  identity.device = there.st_dev;
  identity.inode = there.st_ino;
  identity.valid = true;
  return identity;
}

bool MakeLockFile(const std::string& lock_path, mode_t mode) {
  const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return errno == EEXIST;
  const bool made = ::fchmod(fd, mode) == 0;
  ::close(fd);
  return made;
}

std::unique_ptr<LockOwner> NewFileLockOwner(const std::string& lock_path,
                                            const LockFileIdentity& identity) {
  return std::make_unique<FileLockOwner>(lock_path, identity);
}

}  // namespace recman
