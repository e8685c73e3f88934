// The storage under the record manager. The record manager keeps the
// currency, buffers and statuses of the programs; a store keeps the files,
// their records, keys, record locks and transactions: the SQLite store for
// the users of one machine, the server store for users on several.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "recman/file_layout.h"

namespace recman {

enum class StoreCode {
  kOk,
  kNotFound,   // no such file, record or fault
  kDuplicate,  // a key that allows no duplicates already holds the value
  kConflict,   // the record is not at the version the caller read
  kBusy,       // another user kept the store busy longer than the wait
  kIoError,    // the store failed or is damaged
  kLost,       // the store went away while open
};

struct FileEntry {
  std::int64_t id = 0;  // changes when the file is re-created
  std::string location;
  FileLayout layout;
  std::string owner_hash;  // empty: the file has no owner name
};

struct StoredRecord {
  std::uint32_t position = 0;  // stable for the record's life, never reused
  std::int64_t version = 0;    // grows with every update of the record
  std::string data;
  // Found by a seek on a key with duplicates: the record's place among the
  // records of its value (see OrderOf); otherwise 0.
  std::int64_t order = 0;
  // Found by a seek: the record's key in sortable form on the key sought
  // by, when the store has it at hand (a walk); otherwise empty.
  std::string sortable_key;
};

enum class Seek {
  kEqual,           // first record whose key equals the value
  kGreater,         // first record above the value
  kGreaterOrEqual,  // first record at or above it
  kLess,            // last record below it
  kLessOrEqual,     // last record at or below it
  kFirst,
  kLast,
  kNext,      // the record after (value, position) in key order
  kPrevious,  // the record before (value, position)
};

enum class LockResult { kTaken, kHeldByOther, kFailed };

// A lock that was refused: a file's open mark, of either kind, or the lock
// of one of its records.
struct LockSpot {
  std::int64_t file_id = 0;
  bool open_mark = false;
  bool exclusive = true;       // of an open mark; a record lock is always
  std::uint32_t position = 0;  // of a record lock
};

// The locks of one open file handle. Every lock ends when the owner is
// destroyed, when the process that holds it ends, and when it execs
// another program (a server store's with its connection, which the server
// sees closed a moment later: a program ends its store before it execs).
class LockOwner {
 public:
  virtual ~LockOwner() = default;
  // Marks the file open for this owner; an exclusive mark shuts out every
  // other owner's mark, and a mark of any kind shuts out an exclusive one.
  virtual LockResult MarkOpen(std::int64_t file_id, bool exclusive) = 0;
  virtual void ClearOpen(std::int64_t file_id) = 0;
  // A record lock; taking one this owner holds already succeeds.
  virtual LockResult LockRecord(std::int64_t file_id, std::uint32_t position) = 0;
  virtual void UnlockRecord(std::int64_t file_id, std::uint32_t position) = 0;
  // Waits, at most timeout_ms, until another owner could take the lock
  // (holding nothing afterwards): true when it came free, false when it
  // did not, or at once when it cannot be waited for here (the caller then
  // waits its time out itself).
  virtual bool AwaitFree(const LockSpot& spot, int timeout_ms) = 0;
};

// Keys are passed in sortable form (key_codec.h), one per key of the
// layout, in key order.
class Store {
 public:
  virtual ~Store() = default;

  // kLost once the store has gone away, else kOk. Unless thorough, it may
  // look only now and then; a failing operation always looks, and then
  // gives kLost.
  virtual StoreCode Health(bool thorough) = 0;

  virtual StoreCode FindFile(const std::string& location, FileEntry* entry) = 0;
  virtual StoreCode ListFiles(std::vector<FileEntry>* entries) = 0;
  // Creates the file empty, replacing the one of that location whose id is
  // replaced (0: there is none); kConflict when the location holds another
  // file (or one where none was expected) by now. No position of the
  // location is handed out again. The caller has made sure no handle has
  // the replaced file open.
  virtual StoreCode CreateFile(const std::string& location, const FileLayout& layout,
                               std::int64_t replaced, FileEntry* created) = 0;
  virtual StoreCode DropFile(const std::string& location) = 0;
  // An empty hash removes the owner name.
  virtual StoreCode SetOwnerHash(const std::string& location, const std::string& hash) = 0;
  virtual StoreCode CountRecords(const FileEntry& file, std::uint32_t* count) = 0;

  // The record stored gets its place among the records of its value of
  // key order_key (a key that allows duplicates, or -1 for none) in
  // stored->order (else 0), so that the caller need not look it up.
  virtual StoreCode Insert(const FileEntry& file, std::string_view data,
                           const std::vector<std::string>& keys, int order_key,
                           StoredRecord* stored) = 0;
  // Replaces the record at position when it is still at version. before:
  // the keys of the record at version, as the caller read it; a key whose
  // value stays the same is not written again.
  virtual StoreCode Update(const FileEntry& file, std::uint32_t position, std::int64_t version,
                           std::string_view data, const std::vector<std::string>& keys,
                           const std::vector<std::string>& before, std::int64_t* new_version) = 0;
  virtual StoreCode Delete(const FileEntry& file, std::uint32_t position,
                           std::int64_t version) = 0;
  virtual StoreCode Fetch(const FileEntry& file, std::uint32_t position,
                          StoredRecord* record) = 0;
  // Records with equal keys come in the order they arrived at that value
  // (inserted, or updated into it). value is ignored by kFirst and kLast;
  // after is used by kNext and kPrevious only: the position of the record
  // to go on from, or on a key with duplicates its order.
  virtual StoreCode SeekRecord(const FileEntry& file, int key, Seek seek, std::string_view value,
                               std::int64_t after, StoredRecord* record) = 0;
  // The place of the record at position among the records of its value of
  // key, which allows duplicates; kNotFound when there is no such record.
  virtual StoreCode OrderOf(const FileEntry& file, int key, std::uint32_t position,
                            std::int64_t* order) = 0;

  // Copying a store (recutil copy). The highest position the file has
  // handed out; a record put at its position with its place among its
  // value of each key with duplicates (orders, one per key; the others are
  // ignored); and the file made to hand out only positions above position.
  virtual StoreCode HighestPosition(const FileEntry& file, std::uint32_t* position) = 0;
  virtual StoreCode InsertAt(const FileEntry& file, std::uint32_t position, std::string_view data,
                             const std::vector<std::string>& keys,
                             const std::vector<std::int64_t>& orders) = 0;
  virtual StoreCode KeepPositionsAbove(const FileEntry& file, std::uint32_t position) = 0;

  // One transaction across every file of the store.
  virtual StoreCode Begin() = 0;
  virtual StoreCode Commit() = 0;
  virtual StoreCode Rollback() = 0;
  // True while a begun transaction holds the store's write lock, so that
  // no other user changes any record before it ends (the SQLite store's;
  // a server lets others write beside it).
  virtual bool HoldsWriteLock() const { return false; }

  // Between the two, a commit is flushed by FlushHeldBack instead of
  // before the write that made it returns, so that the caller may let go
  // of its record locks first (the commit is seen by others before it is
  // on the disk either way). The caller tells no one of its writes before
  // FlushHeldBack; kIoError when the flush failed (the commit stands).
  virtual void HoldBackFlushes() {}
  virtual StoreCode FlushHeldBack() { return StoreCode::kOk; }

  // Test faults: operation -1 and location "*" match any. TakeFault gives
  // kOk with the status when an armed fault matches (and counts it down),
  // kNotFound when none does.
  virtual StoreCode ArmFault(const std::string& location, int operation, int status,
                             int count) = 0;
  virtual StoreCode TakeFault(const std::string& location, int operation, int* status) = 0;

  virtual std::unique_ptr<LockOwner> NewLockOwner() = 0;
  // Why no lock can be taken ("" when they can): the lock side file is not
  // the one the store knows, so another one may hold locks still.
  virtual const std::string& LockFault() const = 0;
  // Makes the side file that is there now the store's own (after its
  // holders are known to be gone).
  virtual StoreCode AdoptLockFile() = 0;
  // Files whose locations are host paths below folder get the rest of that
  // path as their location (their place in the installation). With once,
  // only when the store has never done so (a store made before places).
  virtual StoreCode PlacesBelow(const std::string& folder, bool once) = 0;
};

struct StoreOptions;

// Opens the SQLite store at options.database_path, creating it when missing
// if options.create_missing (else *code is kNotFound); nullptr with *code
// set when that fails. Health looks at the path at most once per
// options.store_check_interval_ms (0: at every call).
std::unique_ptr<Store> OpenSqliteStore(const StoreOptions& options, StoreCode* code);

// Opens the store on the PostgreSQL server options.server names (libpq's
// connection parameters), making its tables when options.create_missing
// (else *code is kNotFound when the server holds no store); nullptr with
// *code set, and *why the connection's complaint, when that fails (kLost:
// the server cannot be reached).
std::unique_ptr<Store> OpenServerStore(const StoreOptions& options, StoreCode* code,
                                       std::string* why);

}  // namespace recman
