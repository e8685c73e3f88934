// What the record manager keeps per open file handle.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "recman/status_codes.h"
#include "recman/store.h"

namespace recman {

// The handle's place in the file. A deleted current record keeps its key
// and position so that get next and get previous go on from where it was.
struct Currency {
  int key_path = -1;            // -1: no get or insert yet
  bool has_position = false;    // a record was current at some time
  bool record_present = false;  // that record was not deleted since
  std::uint32_t position = 0;
  std::int64_t version = 0;  // the version this handle read or wrote
  // On a key path with duplicates: the record's place among those of its
  // value (StoredRecord::order), -1 when not known.
  std::int64_t order = -1;
  std::string sortable_key;  // of the current record on key_path
  std::string data;          // the record as this handle read or wrote it
};

struct OpenFile {
  FileEntry file;
  int mode = kOpenNormal;
  bool owner_accepted = true;
  Currency currency;
  std::unique_ptr<LockOwner> locks;
  std::optional<std::uint32_t> locked_record;  // the single-record lock
  std::set<std::uint32_t> transaction_locks;   // records written in a transaction
};

}  // namespace recman
