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

#include <memory>
#include <string>

#include "recman/store.h"

namespace recman {

// An owner whose side file is lock_path (created when missing). An owner
// whose side file cannot be opened answers kFailed to everything.
std::unique_ptr<LockOwner> NewFileLockOwner(const std::string& lock_path);

}  // namespace recman
