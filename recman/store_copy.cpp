// Copying every file of one store into another, record for record.
#include "recman/key_codec.h"
#include "recman/record_manager_impl.h"
#include "recman/status_codes.h"

namespace recman {

namespace {

// Copies one file's records at their positions, with their places among
// the records of their values, and keeps the copy from handing out any
// position the original handed out.
StoreCode CopyRecords(Store& from, const FileEntry& source, Store& to, const FileEntry& copy) {
  std::uint32_t highest = 0;
  StoreCode code = from.HighestPosition(source, &highest);
  const std::size_t keys = source.layout.keys.size();
  for (std::uint32_t position = 1; code == StoreCode::kOk && position <= highest; ++position) {
    StoredRecord record;
    code = from.Fetch(source, position, &record);
    if (code == StoreCode::kNotFound) {
      code = StoreCode::kOk;
      continue;
    }
    std::vector<std::int64_t> orders(keys, 0);
    for (std::size_t k = 0; k < keys && code == StoreCode::kOk; ++k)
      if (source.layout.keys[k].duplicates)
        code = from.OrderOf(source, static_cast<int>(k), position, &orders[k]);
    if (code == StoreCode::kOk)
      code = to.InsertAt(copy, position, record.data, SortableKeys(source.layout, record.data),
                         orders);
  }
  if (code == StoreCode::kOk) code = to.KeepPositionsAbove(copy, highest);
  return code;
}

}  // namespace

int RecordManager::CopyInto(RecordManager& target) {
  if (!impl_->store || !target.impl_->store) return status::kIoError;
  Store& from = *impl_->store;
  Store& to = *target.impl_->store;
  std::vector<FileEntry> files, there;
  StoreCode code = from.ListFiles(&files);
  if (code == StoreCode::kOk) code = to.ListFiles(&there);
  if (code != StoreCode::kOk) return Impl::StatusOf(code);
  if (!there.empty()) return status::kFileExists;
  code = to.Begin();
  for (std::size_t i = 0; code == StoreCode::kOk && i < files.size(); ++i) {
    const FileEntry& source = files[i];
    FileEntry copy;
    code = to.CreateFile(source.location, source.layout, 0, &copy);
    if (code == StoreCode::kOk && !source.owner_hash.empty())
      code = to.SetOwnerHash(copy.location, source.owner_hash);
    if (code == StoreCode::kOk) code = CopyRecords(from, source, to, copy);
  }
  if (code != StoreCode::kOk) {
    to.Rollback();
    return Impl::StatusOf(code);
  }
  return Impl::StatusOf(to.Commit());
}

}  // namespace recman
