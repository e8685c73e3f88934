// The record manager: files of fixed-length records with keyed access,
// positions, locks, conflicts and transactions, all held in one data store.
//
// A program reaches it only through the run-time service RtRecordCall; the
// run-time module owns one RecordManager per process.
//
// Buffers, as Call treats them:
// - Key buffer: for open (0), create (14) and set directory (17) the path
//   text, which ends at its first zero byte. For a keyed read the key
//   value is its first key-length bytes (blank-padded when shorter). After
//   a successful get or insert it holds the key of that record on the
//   current key path, blank-filled to its former length when that was
//   longer than the key. Other operations leave it alone.
// - Data buffer: a read writes the record into its first record-length
//   bytes and leaves the rest; insert and update take its first
//   record-length bytes. A buffer shorter than the record length gives 22
//   and changes nothing (get position and get direct need 4 bytes, stat
//   the size of its layout). Open reads the owner name from it (up to its
//   first zero byte); a file without an owner name ignores it.
// - Key number: the key path of the operation (bad key number 6 for the
//   reads); for open the open mode: -2 read-only (writes give 46), -4
//   exclusive (other opens give 85, and it gives 85 while another handle
//   has the file open), every other mode normal. For insert and update an
//   out-of-range key number keeps the key path the handle had (key 0 if
//   none). For create, -1 refuses to replace an existing file (59).
//
// Statuses beyond those the programs test: 1 unknown operation or lock
// bias, 2 store failure or damage, 3 file number not open, 12 a path that
// names no file (or that the resolver refuses), 24/26/27/28/29 a create
// buffer whose page size, keys, key position, record length or key
// length is wrong, 37 begin inside a transaction, 39 end or abort outside
// one, 43 get direct on a position that holds no record, 46 a write on a
// read-only open, 51 wrong owner name (also create over a file that has
// one: re-creating would wipe records the caller has no right to), 59
// see create above, 80 the record changed under this handle, 84 record
// locked by another handle, 85 file in use by another handle, or the
// store kept busy by another user's transaction past the busy wait, 91
// the store went away (or its server cannot be reached).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace recman {

// Maps the path text of an open, create or set-directory request (a DOS
// path that ends at its first zero character) to the file's location: the
// canonical host path of the file. Gives nullopt for a path that may not
// be used (it leaves the configured roots).
using LocationResolver =
    std::function<std::optional<std::string>(const std::string& dos_path)>;

struct StoreOptions {
  std::string database_path;          // the store's SQLite database
  // Not empty: the store is on a PostgreSQL server, reached with these
  // connection parameters (libpq's key=value list or URI), and
  // database_path is not used.
  std::string server;
  // The installation folder (absolute). When the database lies inside it,
  // a file below it is kept under its place there ("c/SUITE/DATA/ARCUST")
  // rather than its host path, so that a copied or moved installation finds
  // its files; a store that knew its files by host path is converted once.
  std::string installation_home;
  // False: a database that is not there is not made; every call gives 2
  // and StoreFault names the path.
  bool create_missing = true;
  bool fault_injection = false;       // test-only: honour injected faults
  int busy_timeout_ms = 10000;        // longest wait for another user's write
  // True: the store, its journal files and its lock side file are made
  // readable and writable by the owner's group (a shared installation's
  // users share a group); false: a new database gets the usual mode (0644
  // less the umask) and the lock side file 0600.
  bool group_shared = false;
  // How often a read looks whether the database file is still there (a
  // write always looks first); 0 looks at every call.
  int store_check_interval_ms = 100;
};

// One file of the store, as ListFiles reports it.
struct FileSummary {
  std::string location;    // its place in the installation, or its host path
  std::string stat;        // its stat buffer (stat_buffer.h), record count included
  bool has_owner = false;  // the name itself is never given out
};

// True when a store named on a command line is a server connection (a
// postgresql:// URI or a key=value list) rather than a database file.
bool IsServerConnection(const std::string& store);

class RecordManager {
 public:
  // Opens the store (creating it when missing and the options allow). Never throws; a store that
  // cannot be opened makes every later call give status 2 (or 91 once it
  // was open and went away).
  RecordManager(StoreOptions options, LocationResolver resolver);
  ~RecordManager();
  RecordManager(const RecordManager&) = delete;
  RecordManager& operator=(const RecordManager&) = delete;

  // One operation, as the run-time service hands it over: operation code
  // (plus 100 or 200 for a lock), key buffer, key number, data buffer and
  // file number. Returns the status; writes back into key_buffer and
  // data_buffer as the operation defines.
  int Call(int operation, std::string& key_buffer, int key_number,
           std::string& data_buffer, int file_number);

  // Waits, at most timeout_ms, for the user who holds the lock that made
  // the last call give 84 or 85 to let it go, so that the call may be made
  // again; the whole time when that call met no lock (the store was kept
  // busy) or the lock cannot be waited for.
  void AwaitLockHolder(int timeout_ms);

  // The open state of every file number (location, mode, owner accepted,
  // key path, current record), for the session image; record locks are
  // not part of it.
  std::string SaveOpenState() const;
  // Restores what SaveOpenState gave. Returns false (and opens nothing) for
  // a damaged blob.
  bool RestoreOpenState(const std::string& blob);

  // True when the location names a file of the store.
  bool FileExists(const std::string& location);

  // Administration (recutil, tests). Locations are host paths or places as
  // ListFiles gives them, not DOS paths. Each returns a status as Call would.
  //
  // Removes a file and its records; 12 when there is none, 51 when it has
  // an owner name and owner_name is not that name, 85 while a handle has it
  // open.
  int DeleteFile(const std::string& location, std::string_view owner_name);
  // Gives the file an owner name, or takes it away when name is empty. A
  // file that has one already changes only for its current name (51).
  int SetOwnerName(const std::string& location, std::string_view name,
                   std::string_view current_name);
  int ListFiles(std::vector<FileSummary>* files);
  // Test faults: the next count calls of operation (its code without lock
  // bias; -1 any) on the file at location ("*" any, including operations
  // that name no file) give status instead of running. Armed in the store,
  // so that any process of the store meets them; honoured only by a
  // RecordManager whose options switch fault injection on.
  int ArmFault(const std::string& location, int operation, int status, int count);
  // Why the store could not be opened or its locks cannot be taken, for a
  // message ("" when all is well).
  const std::string& StoreFault() const;
  // Takes the lock side file that is there now as the store's own; only
  // for when every program that used the store has ended (recutil relock).
  int AdoptLockFile();
  // Converts the files kept under host paths below folder (the folder an
  // installation had before it moved) to places of this installation.
  int TakeOverPlaces(const std::string& folder);
  // Copies every file of this store into target, an empty store (else
  // 59), in one transaction: the records at their positions, duplicates in
  // their order, owner names, and no position handed out again. Files are
  // copied under the names this store keeps them by (their places).
  int CopyInto(RecordManager& target);
  // The path of the last successful set directory ("" before one).
  const std::string& Directory() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace recman
