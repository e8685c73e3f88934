#include "recman/file_locks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace recman {

namespace {

off_t FileBase(std::int64_t file_id) { return static_cast<off_t>(file_id) << 33; }

class FileLockOwner : public LockOwner {
 public:
  explicit FileLockOwner(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {}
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
    return Set(FileBase(file_id) + 1 + position, F_WRLCK);
  }
  void UnlockRecord(std::int64_t file_id, std::uint32_t position) override {
    Set(FileBase(file_id) + 1 + position, F_UNLCK);
  }

 private:
  LockResult Set(off_t start, short type) {
    if (fd_ < 0) return LockResult::kFailed;
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = 1;
    while (::fcntl(fd_, F_OFD_SETLK, &lock) != 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EACCES) return LockResult::kHeldByOther;
      return LockResult::kFailed;
    }
    return LockResult::kTaken;
  }

  int fd_;
};

}  // namespace

std::unique_ptr<LockOwner> NewFileLockOwner(const std::string& lock_path) {
  return std::make_unique<FileLockOwner>(lock_path);
}

}  // namespace recman
