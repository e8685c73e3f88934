#include "recman/file_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace recman {

namespace {

off_t FileBase(std::int64_t file_id) { return static_cast<off_t>(file_id) << 33; }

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
