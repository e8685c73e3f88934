// Record and open locks as open-file-description byte-range locks on a
// side file of the store. Each owner has its own description of the side
// file, so owners conflict even inside one process; the kernel drops the
// locks when the owner closes it, when the process dies (SIGKILL
// included) and at exec (the description is close-on-exec), so a dead or
// departed holder never leaves a lock behind.
//
// Byte map: file f owns the range from f * 2^33; its first byte is the
// open mark (shared for an open, exclusive for an exclusive open or a
// re-create), and byte 1 + p is the lock of the record at position p.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "recman/store.h"

namespace recman {

// The identity of a side file: the one the store checked at its opening.
struct LockFileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool valid = false;  // false: no side file may be used (every lock fails)
};

// The identity of the file at path (valid false when it is not there).
LockFileIdentity IdentityOf(const std::string& path);

// Makes the side file at lock_path when it is missing, with exactly mode
// (the umask does not narrow it). False when it cannot be made.
bool MakeLockFile(const std::string& lock_path, mode_t mode);

// An owner whose side file is lock_path, which must still be the file of
// identity: an owner that finds it missing or another file there answers
// kFailed to everything, so that no lock is granted on a second file
// while holders of the first may still hold theirs. The side file is
// never made here.
std::unique_ptr<LockOwner> NewFileLockOwner(const std::string& lock_path,
                                            const LockFileIdentity& identity);

}  // namespace recman
