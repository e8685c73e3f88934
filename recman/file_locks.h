// Record and open locks as open-file-description byte-range locks on a
// side file of the store. Each owner has its own description of the side
// file, so owners conflict even inside one process; the kernel drops the
// locks when the owner closes it, when the process dies (SIGKILL
// included) and at exec (the description is close-on-exec), so a dead or
// departed holder never leaves a lock behind.
//
// Byte map: file f owns the range from f * 2^33; its first byte is the
// open mark (shared for an open, exclusive for an exclusive open or a
// re-create), and byte 1 + p is the lock of the record at position p. The
// first page holds the writers' queue and its flush marks; bytes from 4096
// are its slots, and the byte after them is the flusher's.
#pragma once

#include <sys/types.h>

#include <cstdint>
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

// The queue of writers waiting for the store, in the side file's first
// page: a ticket counter and the ticket now served, each writer holding
// the lock of its ticket's slot byte while it waits and writes. Writers
// are served in ticket order; a ticket whose slot nobody holds (its writer
// died or gave up) is passed over, and a writer passed over takes a new
// ticket.
class WriteQueue {
 public:
  // A queue on the side file at lock_path of identity; one that cannot be
  // mapped lets every writer through at once (the store's own busy wait
  // then decides).
  WriteQueue(const std::string& lock_path, const LockFileIdentity& identity);
  ~WriteQueue();
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;

  // Waits for this writer's turn, at most timeout_ms; false when it did not
  // come. REQUIRES: not in the queue already.
  bool Enter(int timeout_ms);
  // Ends the turn Enter gave.
  void Leave();

  // Group flushing. A writer counts its commit in its turn, once the store
  // has written it, then leaves the queue and flushes after its turn, so
  // that the next writer writes while it waits for the disk. A flush
  // covers every commit counted before it began. One writer flushes at a
  // time: the others wait for its flush to end, and a writer whose commit
  // came after that flush began flushes next, for every commit counted
  // meanwhile. A flusher that dies lets go of its place; a writer that
  // has waited some twenty milliseconds for one still flushing (stopped,
  // or on a disk that hangs) flushes beside it. A failed flush leaves
  // every commit it covered unflushed for good: their writers are told,
  // whoever flushes after.
  //
  // The number of the commit just made. REQUIRES: in the turn.
  std::uint32_t CountCommit();
  // Makes sure commit `number` is on the disk, calling flush (which makes
  // every write done so far durable) unless a flush covering it is done
  // already. False when a flush covering it failed.
  template <class Flush>
  bool Flushed(std::uint32_t number, Flush flush) {
    if (!words_) return flush();
    constexpr int kWaitsAtMost = 20;  // of a millisecond at most each
    for (int waits = 0;; ++waits) {
      if (Lost(number)) return false;
      if (FlushedAlready(number)) return true;
      const std::uint32_t ends = FlushesEnded();
      const bool flusher = TakeFlusher();
      if (flusher || waits == kWaitsAtMost) {
        // The flush before may have ended just before the place was taken.
        if (!FlushedAlready(number) && !Lost(number)) {
          const std::uint32_t covered = CountedSoFar();  // before the flush begins
          NoteFlush(covered, flush());
        }
        if (flusher) LeaveFlusher();
        EndFlush();  // also when none was needed: wakes who met the place taken
        return !Lost(number);
      }
      AwaitFlushEnd(ends);
    }
  }

 private:
  bool Holds(std::uint32_t ticket) const;
  void Pass(std::uint32_t ticket);
  bool Lost(std::uint32_t number) const;
  bool FlushedAlready(std::uint32_t number) const;
  std::uint32_t CountedSoFar() const;
  // Notes how a flush that covered every commit up to `covered` ended.
  void NoteFlush(std::uint32_t covered, bool ok);
  // Counts a flush ended and wakes the writers waiting for it, once the
  // flusher's place is free for the next.
  void EndFlush();
  // The one flusher's place: the lock of a byte after the slots, which
  // dies with its holder.
  bool TakeFlusher();
  void LeaveFlusher();
  std::uint32_t FlushesEnded() const;
  // Waits until a flush ends after `ends` were counted, a millisecond at
  // most.
  void AwaitFlushEnd(std::uint32_t ends);

  int fd_ = -1;
  // [0] next ticket, [1] ticket served, [2] commits counted, [3] last
  // commit flushed, [4] last commit a failed flush covered, [5] flushes
  // ended
  std::uint32_t* words_ = nullptr;
  std::uint32_t ticket_ = 0;
  bool inside_ = false;
};

// An owner whose side file is lock_path, which must still be the file of
// identity: an owner that finds it missing or another file there answers
// kFailed to everything, so that no lock is granted on a second file
// while holders of the first may still hold theirs. The side file is
// never made here.
std::unique_ptr<LockOwner> NewFileLockOwner(const std::string& lock_path,
                                            const LockFileIdentity& identity);

}  // namespace recman
