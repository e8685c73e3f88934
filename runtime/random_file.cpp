#include "runtime/random_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace rt {

int ErrorNumberFromErrno(int err) {
  switch (err) {
    case ENOENT: return kErrFileNotFound;
    case ELOOP: return kErrPermission;  // a symlink where a file was asked for
    case ENOTDIR: return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return kErrPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrDiskFull;
    case EBADF: return kErrBadFileNumber;
    default: return kErrDeviceIo;
  }
}

namespace {

// A descriptor kept only when it names a regular file, and from then on
// blocking as any file: a FIFO, a device or a folder put where a file was
// expected is refused (75) rather than waited on or read as empty.
int KeepRegular(int fd) {
  if (fd < 0) {
    if (errno == ENXIO || errno == EWOULDBLOCK) errno = EPERM;  // a FIFO with no reader
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EPERM;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace

int OpenHostFile(const std::string& host_path, int flags, bool private_file) {
  const mode_t mode = private_file ? 0600 : 0666;
  flags |= O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (flags & O_CREAT) {
    const int made = ::open(host_path.c_str(), flags | O_EXCL, mode);
    if (made >= 0) {
      if (private_file) ::fchmod(made, mode);
      return KeepRegular(made);
    }
    if (errno != EEXIST) return -1;
    flags &= ~O_CREAT;
  }
  // O_TRUNC is left for after the check: a file that is refused is never
  // emptied.
  const bool truncate = (flags & O_TRUNC) != 0;
  const int fd = KeepRegular(::open(host_path.c_str(), flags & ~O_TRUNC));
  if (fd >= 0 && truncate && ::ftruncate(fd, 0) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

RandomFiles::~RandomFiles() { CloseAll(); }

int RandomFiles::Open(int file_number, const std::string& host_path,
                      const std::string& dos_path, int record_length, bool private_file) {
  if (file_number < 1 || file_number > 255) return kErrBadFileNumber;
  if (files_.count(file_number)) return kErrFileAlreadyOpen;
  if (record_length < 1 || record_length > 32767) return kErrBadRecordNumber;
  auto slash = host_path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    struct stat st;
    std::string dir = host_path.substr(0, slash);
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrPathNotFound;
  }
  int fd = OpenHostFile(host_path, O_RDWR | O_CREAT, private_file);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = OpenHostFile(host_path, O_RDONLY, false);
  if (fd < 0) return ErrorNumberFromErrno(errno);
  files_[file_number] = OpenFile{fd, host_path, dos_path, record_length};
  return kErrNone;
}

int RandomFiles::RecordLength(int file_number) const {
  auto it = files_.find(file_number);
  return it == files_.end() ? 0 : it->second.record_length;
}

int RandomFiles::Get(int file_number, long record_number, std::string& buffer) {
  auto it = files_.find(file_number);
  if (it == files_.end()) return kErrBadFileNumber;
  if (record_number < 1) return kErrBadRecordNumber;
  const OpenFile& f = it->second;
  std::string rec(static_cast<size_t>(f.record_length), ' ');
  off_t at = static_cast<off_t>(record_number - 1) * f.record_length;
  size_t done = 0;
  while (done < rec.size()) {
    ssize_t n = ::pread(f.fd, rec.data() + done, rec.size() - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorNumberFromErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  buffer = std::move(rec);
  return kErrNone;
}

int RandomFiles::Put(int file_number, long record_number, const std::string& buffer) {
  auto it = files_.find(file_number);
  if (it == files_.end()) return kErrBadFileNumber;
  if (record_number < 1) return kErrBadRecordNumber;
  const OpenFile& f = it->second;
  std::string rec = buffer.substr(0, static_cast<size_t>(f.record_length));
  rec.resize(static_cast<size_t>(f.record_length), ' ');
  off_t at = static_cast<off_t>(record_number - 1) * f.record_length;
  size_t done = 0;
  while (done < rec.size()) {
    ssize_t n = ::pwrite(f.fd, rec.data() + done, rec.size() - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorNumberFromErrno(errno);
    }
    done += static_cast<size_t>(n);
  }
  return kErrNone;
}

int RandomFiles::RecordCount(int file_number, long& count) {
  auto it = files_.find(file_number);
  if (it == files_.end()) return kErrBadFileNumber;
  struct stat st;
  if (::fstat(it->second.fd, &st) != 0) return ErrorNumberFromErrno(errno);
  count = static_cast<long>(st.st_size / it->second.record_length);
  return kErrNone;
}

int RandomFiles::Close(int file_number) {
  auto it = files_.find(file_number);
  if (it == files_.end()) return kErrNone;  // closing a closed number is no error
  ::close(it->second.fd);
  files_.erase(it);
  return kErrNone;
}

void RandomFiles::CloseAll() {
  for (auto& [n, f] : files_) ::close(f.fd);
  files_.clear();
}

}  // namespace rt
