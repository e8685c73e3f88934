// Insert, update and delete.
#include "recman/key_codec.h"
#include "recman/record_manager_impl.h"
#include "recman/status_codes.h"

namespace recman {

namespace {

// A number outside the layout's keys falls back to the handle's current path, and to key 0 when
// that is negative. With two keys, 1 gives 1, while 5 or -1 gives the current path or 0.
int KeyPathFor(const OpenFile& f, int key_number) {
  if (key_number >= 0 && key_number < static_cast<int>(f.file.layout.keys.size()))
    return key_number;
  return f.currency.key_path >= 0 ? f.currency.key_path : 0;
}

// 0 when the handle may write the file and the buffer holds a record.
int WriteCheck(const OpenFile& f, const std::string& data_buffer) {
  // The mode is tested first, so a read-only handle with a short buffer gets kAccessDenied.
  if (f.mode == kOpenReadOnly) return status::kAccessDenied;
  // A longer buffer passes; Insert and Update take its first record_length bytes as the record.
  if (data_buffer.size() < static_cast<std::size_t>(f.file.layout.record_length))
    return status::kDataBufferShort;
  return status::kOk;
}

}  // namespace

int RecordManager::Impl::Insert(OpenFile& f, std::string& key_buffer, int key_number,
                                const std::string& data_buffer) {
  const int check = WriteCheck(f, data_buffer);
  if (check != status::kOk) return check;
  const std::string_view record(data_buffer.data(), f.file.layout.record_length);
  StoredRecord stored;
  const int key_path = KeyPathFor(f, key_number);
  const int order_key = f.file.layout.keys[key_path].duplicates ? key_path : -1;
  const StoreCode code =
      store->Insert(f.file, record, SortableKeys(f.file.layout, record), order_key, &stored);
  if (code != StoreCode::kOk) return StatusOf(code);
  SetCurrent(f, key_path, stored);
  NoteOrder(f);
  ReturnKey(f, key_buffer);
  return status::kOk;
}

int RecordManager::Impl::Update(OpenFile& f, std::string& key_buffer, int key_number,
                                const std::string& data_buffer) {
  const int check = WriteCheck(f, data_buffer);
  if (check != status::kOk) return check;
  Currency& c = f.currency;
  if (!c.record_present) return status::kInvalidPositioning;
  const std::string_view record(data_buffer.data(), f.file.layout.record_length);
  std::vector<std::string> keys = SortableKeys(f.file.layout, record);
  // The current record is the one stored at its version (the store writes
  // no other unless still at that version): its keys as stored.
  const std::vector<std::string> before = SortableKeys(f.file.layout, c.data);
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (!f.file.layout.keys[k].modifiable && keys[k] != before[k]) return status::kKeyNotModifiable;
  const std::uint32_t position = c.position;
  const bool held = f.locked_record == position || f.transaction_locks.count(position) != 0;
  const LockResult locked = held ? LockResult::kTaken : f.locks->LockRecord(f.file.id, position);
  if (locked == LockResult::kHeldByOther) return status::kRecordInUse;
  if (locked == LockResult::kFailed) return status::kIoError;
  std::int64_t version = 0;
  const StoreCode code = store->Update(f.file, position, c.version, record, keys, before, &version);
  if (code != StoreCode::kOk) {
    if (!held) f.locks->UnlockRecord(f.file.id, position);
    return StatusOf(code);
  }
  FinishWrite(f, position);
  StoredRecord stored{position, version, std::string(record), 0, {}};
  SetCurrent(f, KeyPathFor(f, key_number), stored);
  NoteOrder(f);
  ReturnKey(f, key_buffer);
  return status::kOk;
}

int RecordManager::Impl::Delete(OpenFile& f) {
  if (f.mode == kOpenReadOnly) return status::kAccessDenied;
  Currency& c = f.currency;
  if (!c.record_present) return status::kInvalidPositioning;
  const std::uint32_t position = c.position;
  const bool held = f.locked_record == position || f.transaction_locks.count(position) != 0;
  const LockResult locked = held ? LockResult::kTaken : f.locks->LockRecord(f.file.id, position);
  if (locked == LockResult::kHeldByOther) return status::kRecordInUse;
  if (locked == LockResult::kFailed) return status::kIoError;
  const StoreCode code = store->Delete(f.file, position, c.version);
  if (code != StoreCode::kOk) {
    if (!held) f.locks->UnlockRecord(f.file.id, position);
    return StatusOf(code);
  }
  FinishWrite(f, position);
  c.record_present = false;
  return status::kOk;
}

// A write to an existing record holds that record's lock while it runs,
// so that it meets another handle's lock as 84. The write ends the
// handle's single-record lock on it; inside a transaction the lock stays
// until the transaction ends, so that no other handle locks a record whose
// change may still be undone.
void RecordManager::Impl::FinishWrite(OpenFile& f, std::uint32_t position) {
  // Cleared inside a transaction too: the position then moves to transaction_locks, where later
  // writes still find it as held.
  if (f.locked_record == position) f.locked_record.reset();
  if (in_transaction) {
    f.transaction_locks.insert(position);
    return;
  }
  f.locks->UnlockRecord(f.file.id, position);
}

}  // namespace recman
