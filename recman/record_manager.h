// The record manager: files of fixed-length records with keyed access,
// positions, locks, conflicts and transactions, all held in one data store.
//
// A program reaches it only through the run-time service RtRecordCall; the
// run-time module owns one RecordManager per process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace recman {

// Maps the path text of an open, create or set-directory request (a DOS
// path that ends at its first zero character) to the file's location in
// the store: the canonical host path of the file. Gives nullopt for a path
// that may not be used (it leaves the configured roots).
using LocationResolver =
    std::function<std::optional<std::string>(const std::string& dos_path)>;

struct StoreOptions {
  std::string database_path;          // the store's SQLite database
  bool fault_injection = false;       // test-only: honour injected faults
};

class RecordManager {
 public:
  // Opens (creating when missing) the store. Never throws; a store that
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

  // The open state of every file number (location, mode, owner accepted,
  // key path, current record), for the session image; record locks are
  // not part of it.
  std::string SaveOpenState() const;
  // Restores what SaveOpenState gave. Returns false (and opens nothing) for
  // a damaged blob.
  bool RestoreOpenState(const std::string& blob);

  // True when the location names a file of the store.
  bool FileExists(const std::string& location);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace recman
