// Open, close, create, stat, set directory and the transaction calls.
#include "recman/owner_name.h"
#include "recman/record_manager_impl.h"
#include "recman/stat_buffer.h"
#include "recman/status_codes.h"

namespace recman {

namespace {

int LockStatus(LockResult result) {
  switch (result) {
    case LockResult::kTaken:
      return status::kOk;
    case LockResult::kHeldByOther:
      return status::kFileInUse;
    case LockResult::kFailed:
      break;
  }
  return status::kIoError;
}

}  // namespace

int RecordManager::Impl::Open(const std::string& key_buffer, int mode,
                              const std::string& data_buffer, int file_number) {
  const std::optional<std::string> location = Locate(key_buffer);
  if (!location) return status::kFileNotFound;
  OpenFile f;
  const StoreCode code = store->FindFile(*location, &f.file);
  if (code == StoreCode::kNotFound) return status::kFileNotFound;
  if (code != StoreCode::kOk) return StatusOf(code);
  if (!f.file.owner_hash.empty() &&
      !OwnerNameMatches(f.file.owner_hash, OwnerNameInBuffer(data_buffer)))
    return status::kBadOwner;
  f.mode = (mode == kOpenReadOnly || mode == kOpenExclusive) ? mode : kOpenNormal;
  f.locks = store->NewLockOwner();
  const int marked = LockStatus(f.locks->MarkOpen(f.file.id, f.mode == kOpenExclusive));
  if (marked != status::kOk) return marked;
  if (files.count(file_number) != 0) Close(file_number);
  files.emplace(file_number, std::move(f));
  return status::kOk;
}

int RecordManager::Impl::Close(int file_number) {
  auto found = files.find(file_number);
  if (found == files.end()) return status::kNotOpen;
  OpenFile& f = found->second;
  if (in_transaction && !f.transaction_locks.empty()) {
    ReleaseSingleLock(f);
    f.locks->ClearOpen(f.file.id);
    closed_in_transaction.push_back(std::move(f.locks));
  }
  files.erase(found);
  return status::kOk;
}

int RecordManager::Impl::ShutOthersOut(std::int64_t file_id, std::unique_ptr<LockOwner>* probe) {
  *probe = store->NewLockOwner();
  return LockStatus((*probe)->MarkOpen(file_id, true));
}

int RecordManager::Impl::Create(const std::string& key_buffer, int key_number,
                                const std::string& data_buffer) {
  const std::optional<std::string> location = Locate(key_buffer);
  if (!location) return status::kFileNotFound;
  FileLayout layout;
  const int read = ReadCreateBuffer(data_buffer, &layout);
  if (read != status::kOk) return read;
  FileEntry old;
  const StoreCode found = store->FindFile(*location, &old);
  std::unique_ptr<LockOwner> probe;
  if (found == StoreCode::kOk) {
    if (key_number == -1) return status::kFileExists;
    if (!old.owner_hash.empty()) return status::kBadOwner;
    const int shut = ShutOthersOut(old.id, &probe);
    if (shut != status::kOk) return shut;
  } else if (found != StoreCode::kNotFound) {
    return StatusOf(found);
  }
  FileEntry created;
  return StatusOf(store->CreateFile(*location, layout, &created));
}

int RecordManager::Impl::Stat(OpenFile& f, std::string& data_buffer) {
  const std::size_t size = StatBufferSize(f.file.layout);
  if (data_buffer.size() < size) return status::kDataBufferShort;
  std::uint32_t count = 0;
  const StoreCode code = store->CountRecords(f.file, &count);
  if (code != StoreCode::kOk) return StatusOf(code);
  WriteStatBuffer(f.file.layout, count, data_buffer.data());
  return status::kOk;
}

int RecordManager::Impl::SetDirectory(const std::string& key_buffer) {
  if (!Locate(key_buffer)) return status::kFileNotFound;
  directory = key_buffer.substr(0, key_buffer.find('\0'));
  return status::kOk;
}

int RecordManager::Impl::BeginTransaction() {
  if (in_transaction) return status::kTransactionActive;
  const StoreCode code = store->Begin();
  if (code != StoreCode::kOk) return StatusOf(code);
  in_transaction = true;
  return status::kOk;
}

int RecordManager::Impl::EndTransaction(bool commit) {
  if (!in_transaction) return status::kNoTransaction;
  const StoreCode code = commit ? store->Commit() : store->Rollback();
  if (code != StoreCode::kOk && commit) return StatusOf(code);
  in_transaction = false;
  for (auto& [number, f] : files) {
    for (std::uint32_t position : f.transaction_locks)
      if (f.locked_record != position) f.locks->UnlockRecord(f.file.id, position);
    f.transaction_locks.clear();
  }
  closed_in_transaction.clear();
  return StatusOf(code);
}

}  // namespace recman
