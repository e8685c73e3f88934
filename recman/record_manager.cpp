#include "recman/record_manager.h"

#include <chrono>
#include <thread>

#include "recman/open_state.h"
#include "recman/owner_name.h"
#include "recman/record_manager_impl.h"
#include "recman/stat_buffer.h"
#include "recman/status_codes.h"

namespace recman {

namespace {

bool IsRead(int base) {
  return (base >= op::kGetEqual && base <= op::kGetLast) || base == op::kGetDirect;
}

// Operations that may change the store look at it thoroughly first: their
// own cost dwarfs the look, and nothing may be written to a lost store.
bool Changes(int operation) {
  return operation == op::kInsert || operation == op::kUpdate || operation == op::kDelete ||
         operation == op::kCreate || operation == op::kBeginTransaction ||
         operation == op::kEndTransaction;
}

bool NamesNoFile(int base) {
  return base == op::kOpen || base == op::kCreate || base == op::kSetDirectory ||
         base == op::kBeginTransaction || base == op::kEndTransaction ||
         base == op::kAbortTransaction;
}

}  // namespace

RecordManager::RecordManager(StoreOptions options, LocationResolver resolver)
    : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->resolver = std::move(resolver);
  std::string home = impl_->options.installation_home;
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  const bool server = !impl_->options.server.empty();
  // A server store is shared by installations on several machines: it
  // knows every file below an installation by its place there.
  if (home.size() > 1 && (server || impl_->options.database_path.rfind(home + "/", 0) == 0))
    impl_->home = home;
  StoreCode code;
  std::string why;
  impl_->store = server ? OpenServerStore(impl_->options, &code, &why)
                        : OpenSqliteStore(impl_->options, &code);
  if (impl_->store && !impl_->home.empty()) {
    code = impl_->store->PlacesBelow(impl_->home, true);
    if (code != StoreCode::kOk) impl_->store.reset();
  }
  impl_->server_unreachable = !impl_->store && server && code == StoreCode::kLost;
  if (!impl_->store && server)
    impl_->store_fault = code == StoreCode::kNotFound
                             ? "no data store on the server"
                             : "cannot open the data store on the server" +
                                   (why.empty() ? std::string() : ": " + why);
  else if (!impl_->store)
    impl_->store_fault = (code == StoreCode::kNotFound ? "no data store at "
                                                        : "cannot open the data store ") +
                         impl_->options.database_path;
}

int RecordManager::TakeOverPlaces(const std::string& folder) {
  if (!impl_->store) return status::kIoError;
  if (impl_->home.empty() || folder.empty() || folder[0] != '/') return status::kFileNotFound;
  return Impl::StatusOf(impl_->store->PlacesBelow(folder, false));
}

std::string RecordManager::Impl::Key(const std::string& location) const {
  if (home.empty() || location.size() <= home.size() + 1 ||
      location.compare(0, home.size() + 1, home + "/") != 0)
    return location;
  return location.substr(home.size() + 1);
}

const std::string& RecordManager::StoreFault() const {
  return impl_->store ? impl_->store->LockFault() : impl_->store_fault;
}

int RecordManager::AdoptLockFile() {
  if (!impl_->store) return status::kIoError;
  return Impl::StatusOf(impl_->store->AdoptLockFile());
}

RecordManager::~RecordManager() {
  if (impl_->store && impl_->in_transaction) impl_->store->Rollback();
}

int RecordManager::Call(int operation, std::string& key_buffer, int key_number,
                        std::string& data_buffer, int file_number) {
  if (!impl_->store) return impl_->server_unreachable ? status::kServerLost : status::kIoError;
  // Inside a transaction a write is kept only by its end, which looks at
  // the store thoroughly; the writes before it look as reads do.
  const bool thorough = Changes(operation) && (!impl_->in_transaction || operation == op::kEndTransaction);
  if (impl_->store->Health(thorough) == StoreCode::kLost) return status::kServerLost;
  impl_->refused_now.reset();
  impl_->store->HoldBackFlushes();
  int result = impl_->Dispatch(operation, key_buffer, key_number, data_buffer, file_number);
  // The record locks the call let go of are free before its commit is on
  // the disk; the call returns only once it is.
  const StoreCode flushed = impl_->store->FlushHeldBack();
  if (flushed != StoreCode::kOk && result == status::kOk) result = Impl::StatusOf(flushed);
  if (result == status::kRecordInUse || result == status::kFileInUse) impl_->refused = impl_->refused_now;
  return result;
}

void RecordManager::AwaitLockHolder(int timeout_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  if (impl_->store && impl_->refused && timeout_ms > 0) {
    const LockSpot spot = *impl_->refused;
    impl_->refused.reset();
    if (impl_->store->NewLockOwner()->AwaitFree(spot, timeout_ms)) return;
  }
  std::this_thread::sleep_until(until);
}

int RecordManager::Impl::Dispatch(int operation, std::string& key_buffer, int key_number,
                                  std::string& data_buffer, int file_number) {
  if (operation < 0) return status::kInvalidOperation;
  const int base = operation % 100;
  const int bias = operation - base;
  if (bias != 0 && (!IsRead(base) || (bias != op::kWaitLockBias && bias != op::kNoWaitLockBias)))
    return status::kInvalidOperation;
  if (options.fault_injection) {
    if (std::optional<int> fault = InjectedFault(base, key_buffer, file_number)) return *fault;
  }
  switch (base) {
    case op::kOpen:
      return Open(key_buffer, key_number, data_buffer, file_number);
    case op::kCreate:
      return Create(key_buffer, key_number, data_buffer);
    case op::kSetDirectory:
      return SetDirectory(key_buffer);
    case op::kBeginTransaction:
      return BeginTransaction();
    case op::kEndTransaction:
      return EndTransaction(true);
    case op::kAbortTransaction:
      return EndTransaction(false);
    case op::kClose:
      return Close(file_number);
    default:
      break;
  }
  auto found = files.find(file_number);
  const bool known = base == op::kInsert || base == op::kUpdate || base == op::kDelete ||
                     IsRead(base) || base == op::kStat || base == op::kGetPosition ||
                     base == op::kUnlock;
  if (!known) return status::kInvalidOperation;
  if (found == files.end()) return status::kNotOpen;
  OpenFile& f = found->second;
  switch (base) {
    case op::kInsert:
      return Insert(f, key_buffer, key_number, data_buffer);
    case op::kUpdate:
      return Update(f, key_buffer, key_number, data_buffer);
    case op::kDelete:
      return Delete(f);
    case op::kStat:
      return Stat(f, data_buffer);
    case op::kGetPosition:
      return GetPosition(f, data_buffer);
    case op::kGetDirect:
      return GetDirect(f, bias, key_buffer, key_number, data_buffer);
    case op::kUnlock:
      return Unlock(f);
    default:
      return Get(f, base, bias, key_buffer, key_number, data_buffer);
  }
}

std::optional<int> RecordManager::Impl::InjectedFault(int base, const std::string& key_buffer,
                                                      int file_number) {
  std::string location;
  if (base == op::kOpen || base == op::kCreate) {
    location = Locate(key_buffer).value_or("");
  } else if (!NamesNoFile(base)) {
    auto found = files.find(file_number);
    if (found != files.end()) location = found->second.file.location;
  }
  int fault = 0;
  if (store->TakeFault(location, base, &fault) == StoreCode::kOk) return fault;
  return std::nullopt;
}

std::optional<std::string> RecordManager::Impl::Locate(const std::string& path_text) const {
  const std::string path = path_text.substr(0, path_text.find('\0'));
  if (path.empty() || !resolver) return std::nullopt;
  std::optional<std::string> location = resolver(path);
  if (!location || location->empty()) return std::nullopt;
  return Key(*location);
}

int RecordManager::Impl::FindOwned(const std::string& location, std::string_view owner_name,
                                   FileEntry* entry) {
  const StoreCode found = store->FindFile(Key(location), entry);
  if (found == StoreCode::kNotFound) return status::kFileNotFound;
  if (found != StoreCode::kOk) return StatusOf(found);
  if (!entry->owner_hash.empty() && !OwnerNameMatches(entry->owner_hash, owner_name))
    return status::kBadOwner;
  return status::kOk;
}

int RecordManager::Impl::StatusOf(StoreCode code) {
  switch (code) {
    case StoreCode::kOk:
      return status::kOk;
    case StoreCode::kDuplicate:
      return status::kDuplicateKey;
    case StoreCode::kConflict:
      return status::kConflict;
    case StoreCode::kBusy:
      return status::kFileInUse;
    case StoreCode::kLost:
      return status::kServerLost;
    case StoreCode::kNotFound:
    case StoreCode::kIoError:
      break;
  }
  return status::kIoError;
}

std::string RecordManager::SaveOpenState() const {
  SavedSession session;
  session.directory = impl_->directory;
  for (const auto& [number, f] : impl_->files) {
    SavedHandle h;
    h.file_number = number;
    h.location = f.file.location;
    h.file_id = f.file.id;
    h.mode = f.mode;
    h.owner_accepted = f.owner_accepted;
    h.currency = f.currency;
    session.handles.push_back(std::move(h));
  }
  return EncodeSession(session);
}

bool RecordManager::RestoreOpenState(const std::string& blob) {
  SavedSession session;
  if (!DecodeSession(blob, &session)) return false;
  impl_->files.clear();
  impl_->directory = session.directory;
  if (!impl_->store) return true;
  for (SavedHandle& h : session.handles) {
    OpenFile f;
    f.mode = h.mode;
    if (impl_->FindAndMark(h.location, f.mode == kOpenExclusive, &f) != status::kOk) {
      if (f.mode != kOpenExclusive) continue;
      f.mode = kOpenNormal;
      if (impl_->FindAndMark(h.location, false, &f) != status::kOk) continue;
    }
    f.owner_accepted = h.owner_accepted;
    if (!f.file.owner_hash.empty() && !f.owner_accepted) continue;
    if (f.file.id == h.file_id &&
        h.currency.data.size() == static_cast<std::size_t>(f.file.layout.record_length) &&
        h.currency.key_path < static_cast<int>(f.file.layout.keys.size()))
      f.currency = std::move(h.currency);
    impl_->files.emplace(h.file_number, std::move(f));
  }
  return true;
}

bool RecordManager::FileExists(const std::string& location) {
  FileEntry entry;
  return impl_->store && impl_->store->FindFile(impl_->Key(location), &entry) == StoreCode::kOk;
}

const std::string& RecordManager::Directory() const { return impl_->directory; }

int RecordManager::DeleteFile(const std::string& location, std::string_view owner_name) {
  if (!impl_->store) return status::kIoError;
  FileEntry entry;
  const int found = impl_->FindOwned(location, owner_name, &entry);
  if (found != status::kOk) return found;
  std::unique_ptr<LockOwner> probe;
  const int shut = impl_->ShutOthersOut(entry.id, &probe);
  if (shut != status::kOk) return shut;
  return Impl::StatusOf(impl_->store->DropFile(entry.location));
}

int RecordManager::SetOwnerName(const std::string& location, std::string_view name,
                                std::string_view current_name) {
  if (!impl_->store) return status::kIoError;
  FileEntry entry;
  const int found = impl_->FindOwned(location, current_name, &entry);
  if (found != status::kOk) return found;
  std::string hash;
  if (!name.empty()) {
    hash = HashOwnerName(name);
    if (hash.empty()) return status::kIoError;
  }
  const StoreCode code = impl_->store->SetOwnerHash(entry.location, hash);
  return code == StoreCode::kNotFound ? status::kFileNotFound : Impl::StatusOf(code);
}

int RecordManager::ListFiles(std::vector<FileSummary>* files) {
  if (!impl_->store) return status::kIoError;
  std::vector<FileEntry> entries;
  StoreCode code = impl_->store->ListFiles(&entries);
  if (code != StoreCode::kOk) return Impl::StatusOf(code);
  files->clear();
  for (const FileEntry& e : entries) {
    std::uint32_t count = 0;
    code = impl_->store->CountRecords(e, &count);
    if (code != StoreCode::kOk) return Impl::StatusOf(code);
    FileSummary summary;
    summary.location = e.location;
    summary.stat.assign(StatBufferSize(e.layout), '\0');
    WriteStatBuffer(e.layout, count, summary.stat.data());
    summary.has_owner = !e.owner_hash.empty();
    files->push_back(std::move(summary));
  }
  return status::kOk;
}

int RecordManager::ArmFault(const std::string& location, int operation, int status_code,
                            int count) {
  if (!impl_->store) return status::kIoError;
  const std::string key = location == "*" ? location : impl_->Key(location);
  return Impl::StatusOf(impl_->store->ArmFault(key, operation, status_code, count));
}

}  // namespace recman
