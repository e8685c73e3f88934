// What the stores share: the names of a file's table and columns (built
// from its id and key numbers only, never from outside text), the
// statement that puts a copied record in, and the steps around a file's
// removal.
#pragma once

#include <string>

#include "recman/store.h"

namespace recman {

inline std::string TableName(std::int64_t id) { return "rm_rec_" + std::to_string(id); }
inline std::string KeyColumn(int key) { return "k" + std::to_string(key); }
inline std::string OrderColumn(int key) { return "o" + std::to_string(key); }

// A copied record at its position with its keys and, for each key with
// duplicates, its order: parameters 1 position, 2 data, then the keys,
// then the orders, each written as marker and its number ("?" or "$").
inline std::string InsertAtSql(std::int64_t id, const FileLayout& layout, const char* marker) {
  std::string columns = "pos, ver, data";
  std::string values = std::string(marker) + "1, 1, " + marker + "2";
  int n = 3;
  const auto add = [&](const std::string& column) {
    columns += ", " + column;
    values += ", " + std::string(marker) + std::to_string(n++);
  };
  for (std::size_t i = 0; i < layout.keys.size(); ++i) add(KeyColumn(static_cast<int>(i)));
  for (std::size_t i = 0; i < layout.keys.size(); ++i)
    if (layout.keys[i].duplicates) add(OrderColumn(static_cast<int>(i)));
  return "INSERT INTO " + TableName(id) + "(" + columns + ") VALUES(" + values + ")";
}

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
