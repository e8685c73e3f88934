// Open, close, create, stat, set directory and the transaction calls.
#include "recman/owner_name.h"
#include "recman/record_manager_impl.h"
#include "recman/stat_buffer.h"
#include "recman/status_codes.h"

namespace recman {

namespace {

// How often a file that another user re-creates meanwhile is looked up
// again before the caller hears 85.
constexpr int kFindTries = 8;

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

// Notes the lock each refusal was, for RecordManager::AwaitLockHolder.
class NotingLockOwner : public LockOwner {
 public:
  NotingLockOwner(std::unique_ptr<LockOwner> owner, std::optional<LockSpot>* refused)
      : owner_(std::move(owner)), refused_(refused) {}
  LockResult MarkOpen(std::int64_t file_id, bool exclusive) override {
    return Noted(owner_->MarkOpen(file_id, exclusive), {file_id, true, exclusive, 0});
  }
  void ClearOpen(std::int64_t file_id) override { owner_->ClearOpen(file_id); }
  LockResult LockRecord(std::int64_t file_id, std::uint32_t position) override {
    return Noted(owner_->LockRecord(file_id, position), {file_id, false, true, position});
  }
  void UnlockRecord(std::int64_t file_id, std::uint32_t position) override {
    owner_->UnlockRecord(file_id, position);
  }
  bool AwaitFree(const LockSpot& spot, int timeout_ms) override {
    return owner_->AwaitFree(spot, timeout_ms);
  }

 private:
  LockResult Noted(LockResult result, const LockSpot& spot) {
    if (result == LockResult::kHeldByOther) *refused_ = spot;
    return result;
  }

  std::unique_ptr<LockOwner> owner_;
  std::optional<LockSpot>* refused_;
};

}  // namespace

std::unique_ptr<LockOwner> RecordManager::Impl::NewLockOwner() {
  return std::make_unique<NotingLockOwner>(store->NewLockOwner(), &refused_now);
}

int RecordManager::Impl::Open(const std::string& key_buffer, int mode,
                              const std::string& data_buffer, int file_number) {
  const std::optional<std::string> location = Locate(key_buffer);
  if (!location) return status::kFileNotFound;
  OpenFile f;
  f.mode = (mode == kOpenReadOnly || mode == kOpenExclusive) ? mode : kOpenNormal;
  const int marked = FindAndMark(*location, f.mode == kOpenExclusive, &f);
  if (marked != status::kOk) return marked;
  if (!f.file.owner_hash.empty() &&
      !OwnerNameMatches(f.file.owner_hash, OwnerNameInBuffer(data_buffer)))
    return status::kBadOwner;
  if (files.count(file_number) != 0) Close(file_number);
  files.emplace(file_number, std::move(f));
  return status::kOk;
}

// The file is found again once it is marked: a re-create marks the old
// file exclusively before it replaces it, so a file still there under the
// same id after the mark stays until the mark ends.
int RecordManager::Impl::FindAndMark(const std::string& location, bool exclusive, OpenFile* f) {
  for (int attempt = 0; attempt < kFindTries; ++attempt) {
    StoreCode code = store->FindFile(location, &f->file);
    if (code == StoreCode::kNotFound) return status::kFileNotFound;
    if (code != StoreCode::kOk) return StatusOf(code);
    f->locks = NewLockOwner();
    const int marked = LockStatus(f->locks->MarkOpen(f->file.id, exclusive));
    if (marked != status::kOk) return marked;
    FileEntry now;
    code = store->FindFile(location, &now);
    if (code == StoreCode::kOk && now.id == f->file.id) return status::kOk;
    f->locks.reset();
    if (code != StoreCode::kOk && code != StoreCode::kNotFound) return StatusOf(code);
  }
  return status::kFileInUse;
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
  *probe = NewLockOwner();
  return LockStatus((*probe)->MarkOpen(file_id, true));
}

int RecordManager::Impl::Create(const std::string& key_buffer, int key_number,
                                const std::string& data_buffer) {
  const std::optional<std::string> location = Locate(key_buffer);
  if (!location) return status::kFileNotFound;
  FileLayout layout;
  const int read = ReadCreateBuffer(data_buffer, &layout);
  if (read != status::kOk) return read;
  for (int attempt = 0; attempt < kFindTries; ++attempt) {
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
    const StoreCode code =
        store->CreateFile(*location, layout, found == StoreCode::kOk ? old.id : 0, &created);
    if (code != StoreCode::kConflict) return StatusOf(code);
  }
  return status::kFileInUse;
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
