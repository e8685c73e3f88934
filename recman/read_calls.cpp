// The gets, get position, get direct and unlock.
#include <chrono>
#include <cstring>
#include <thread>

#include "recman/key_codec.h"
#include "recman/little_endian.h"
#include "recman/record_manager_impl.h"
#include "recman/status_codes.h"

namespace recman {

namespace {

// A record found and then locked may have been changed or deleted in
// between, so it is read again once locked (not while the store's write
// lock is held: then nobody else can have changed it); a record gone is
// searched for again this many times before the caller hears 84.
constexpr int kLockedReadTries = 3;

bool KeyInRange(const OpenFile& f, int key) {
  return key >= 0 && key < static_cast<int>(f.file.layout.keys.size());
}

Seek SeekOf(int operation) {
  switch (operation) {
    case op::kGetEqual:
      return Seek::kEqual;
    case op::kGetNext:
      return Seek::kNext;
    case op::kGetPrevious:
      return Seek::kPrevious;
    case op::kGetGreater:
      return Seek::kGreater;
    case op::kGetGreaterOrEqual:
      return Seek::kGreaterOrEqual;
    case op::kGetLess:
      return Seek::kLess;
    case op::kGetLessOrEqual:
      return Seek::kLessOrEqual;
    case op::kGetFirst:
      return Seek::kFirst;
    default:
      return Seek::kLast;
  }
}

void ReturnRecord(const OpenFile& f, std::string& data_buffer) {
  const std::size_t length = static_cast<std::size_t>(f.file.layout.record_length);
  if (f.currency.data.size() == length)
    std::memcpy(data_buffer.data(), f.currency.data.data(), length);  // the buffer holds length at least
  else
    data_buffer.replace(0, length, f.currency.data);
}

}  // namespace

void SetCurrent(OpenFile& f, int key, StoredRecord& record) {
  Currency& c = f.currency;
  c.key_path = key;
  c.has_position = true;
  c.record_present = true;
  c.position = record.position;
  c.version = record.version;
  c.order = record.order > 0 ? record.order : -1;
  c.data.swap(record.data);
  // The key is copied, not swapped: a swap of two short strings copies
  // three times.
  if (record.sortable_key.empty())
    c.sortable_key = SortableRecordKey(f.file.layout.keys[key], c.data);
  else
    c.sortable_key.assign(record.sortable_key);
}

void ReturnKey(const OpenFile& f, std::string& key_buffer) {
  // Into the buffer's own room, blank-filled to its former length.
  const std::size_t former = key_buffer.size();
  AssignRecordKey(f.file.layout.keys[f.currency.key_path], f.currency.data, &key_buffer);
  if (former > key_buffer.size()) key_buffer.resize(former, ' ');
}

LockResult RecordManager::Impl::TakeSingleLock(OpenFile& f, std::uint32_t position, bool wait) {
  if (f.locked_record == position) return LockResult::kTaken;
  // A record this transaction wrote is locked already.
  LockResult result = f.transaction_locks.count(position) != 0 ? LockResult::kTaken
                                                               : f.locks->LockRecord(f.file.id, position);
  if (wait) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(options.busy_timeout_ms);
    while (result == LockResult::kHeldByOther && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      result = f.locks->LockRecord(f.file.id, position);
    }
  }
  // A refused request leaves the lock the handle held as it was.
  if (result != LockResult::kTaken) return result;
  ReleaseSingleLock(f);
  f.locked_record = position;
  return result;
}

void RecordManager::Impl::ReleaseSingleLock(OpenFile& f) {
  if (!f.locked_record) return;
  if (f.transaction_locks.count(*f.locked_record) == 0)
    f.locks->UnlockRecord(f.file.id, *f.locked_record);
  f.locked_record.reset();
}

int RecordManager::Impl::Get(OpenFile& f, int operation, int lock_bias, std::string& key_buffer,
                             int key_number, std::string& data_buffer) {
  if (data_buffer.size() < static_cast<std::size_t>(f.file.layout.record_length))
    return status::kDataBufferShort;
  if (!KeyInRange(f, key_number)) return status::kBadKeyNumber;
  const KeySpec& key = f.file.layout.keys[key_number];
  Seek seek = SeekOf(operation);
  std::string own_value;
  std::string_view value;  // the current record's key, or own_value
  std::int64_t after = 0;
  if (seek == Seek::kNext || seek == Seek::kPrevious) {
    const Currency& c = f.currency;
    if (!c.has_position) return status::kInvalidPositioning;
    if (key_number == c.key_path) {
      value = c.sortable_key;
    } else {
      if (!c.record_present) return status::kInvalidPositioning;
      own_value = SortableRecordKey(key, c.data);
      value = own_value;
    }
    after = c.position;
    if (key.duplicates) {
      const std::optional<std::int64_t> order = OrderOnKey(f, key_number);
      if (order) {
        after = *order;
      } else {
        // The record went before its place was known: on past its value.
        seek = seek == Seek::kNext ? Seek::kGreater : Seek::kLess;
      }
    }
  } else if (seek != Seek::kFirst && seek != Seek::kLast) {
    own_value = SortableKey(key, BufferKey(key, key_buffer));
    value = own_value;
  }
  StoredRecord& record = scratch;
  for (int attempt = 0; attempt < kLockedReadTries; ++attempt) {
    record.position = 0;
    record.version = 0;
    record.order = 0;
    record.sortable_key.clear();
    StoreCode code = store->SeekRecord(f.file, key_number, seek, value, after, &record);
    if (code == StoreCode::kNotFound)
      return operation == op::kGetEqual ? status::kKeyNotFound : status::kEndOfFile;
    if (code != StoreCode::kOk) return StatusOf(code);
    if (lock_bias != 0) {
      const LockResult locked =
          TakeSingleLock(f, record.position, lock_bias == op::kWaitLockBias);
      if (locked == LockResult::kHeldByOther) return status::kRecordInUse;
      if (locked == LockResult::kFailed) return status::kIoError;
      if (!store->HoldsWriteLock()) {
        record.sortable_key.clear();  // read again, it may carry another key
        code = store->Fetch(f.file, record.position, &record);
        if (code == StoreCode::kNotFound) {
          ReleaseSingleLock(f);
          continue;
        }
        if (code != StoreCode::kOk) return StatusOf(code);
      }
    }
    SetCurrent(f, key_number, record);
    ReturnRecord(f, data_buffer);
    ReturnKey(f, key_buffer);
    return status::kOk;
  }
  return status::kRecordInUse;
}

int RecordManager::Impl::GetPosition(OpenFile& f, std::string& data_buffer) {
  if (!f.currency.record_present) return status::kInvalidPositioning;
  if (data_buffer.size() < 4) return status::kDataBufferShort;
  PutU32(data_buffer.data(), f.currency.position);
  return status::kOk;
}

int RecordManager::Impl::GetDirect(OpenFile& f, int lock_bias, std::string& key_buffer,
                                   int key_number, std::string& data_buffer) {
  if (data_buffer.size() < 4 ||
      data_buffer.size() < static_cast<std::size_t>(f.file.layout.record_length))
    return status::kDataBufferShort;
  if (!KeyInRange(f, key_number)) return status::kBadKeyNumber;
  const std::uint32_t position = GetU32(data_buffer.data());
  StoredRecord record;
  StoreCode code = store->Fetch(f.file, position, &record);
  if (code == StoreCode::kNotFound) return status::kInvalidRecordAddress;
  if (code != StoreCode::kOk) return StatusOf(code);
  if (lock_bias != 0) {
    const LockResult locked = TakeSingleLock(f, position, lock_bias == op::kWaitLockBias);
    if (locked == LockResult::kHeldByOther) return status::kRecordInUse;
    if (locked == LockResult::kFailed) return status::kIoError;
    if (!store->HoldsWriteLock()) {
      code = store->Fetch(f.file, position, &record);
      if (code == StoreCode::kNotFound) {
        ReleaseSingleLock(f);
        return status::kInvalidRecordAddress;
      }
      if (code != StoreCode::kOk) return StatusOf(code);
    }
  }
  SetCurrent(f, key_number, record);
  NoteOrder(f);
  ReturnRecord(f, data_buffer);
  ReturnKey(f, key_buffer);
  return status::kOk;
}

std::optional<std::int64_t> RecordManager::Impl::OrderOnKey(const OpenFile& f, int key) {
  const Currency& c = f.currency;
  if (key == c.key_path && c.order > 0) return c.order;
  std::int64_t order = 0;
  if (!c.record_present || store->OrderOf(f.file, key, c.position, &order) != StoreCode::kOk)
    return std::nullopt;
  return order;
}

void RecordManager::Impl::NoteOrder(OpenFile& f) {
  Currency& c = f.currency;
  if (c.order > 0 || !f.file.layout.keys[c.key_path].duplicates) return;
  if (std::optional<std::int64_t> order = OrderOnKey(f, c.key_path)) c.order = *order;
}

int RecordManager::Impl::Unlock(OpenFile& f) {
  ReleaseSingleLock(f);
  return status::kOk;
}

}  // namespace recman
