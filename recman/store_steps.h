// Steps every store takes alike around its own removal of a file.
#pragma once

#include <string>

#include "recman/store.h"

namespace recman {

// Clears location for a file to be created there: removes (with remove)
// the file whose id is replaced, or gives kConflict when the location holds
// another file, or one where none was expected (replaced 0).
template <typename Remove>
StoreCode ClearForCreate(Store& store, const std::string& location, std::int64_t replaced,
                         Remove remove) {
  FileEntry old;
  const StoreCode code = store.FindFile(location, &old);
  if (code == StoreCode::kOk) return old.id == replaced ? remove(old) : StoreCode::kConflict;
  if (code == StoreCode::kNotFound) return replaced == 0 ? StoreCode::kOk : StoreCode::kConflict;
  return code;
}

// Removes the file at location (with remove); kNotFound when there is none.
template <typename Remove>
StoreCode RemoveAt(Store& store, const std::string& location, Remove remove) {
  FileEntry old;
  const StoreCode code = store.FindFile(location, &old);
  return code == StoreCode::kOk ? remove(old) : code;
}

}  // namespace recman
