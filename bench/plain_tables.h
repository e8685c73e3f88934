// The floor side of the benchmarks that measure the programs' record work:
// plain SQLite tables kept as the store keeps a file's records (position,
// version, data and a column a key, each under an index: a key that allows
// duplicates on (key, position), which keeps its records in the order they
// arrived as the store's order column does, a unique key on itself), with
// the store's journal settings, worked by prepared statements.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

class PlainTables {
 public:
  // Each table's keys, in key order: true for a key that allows duplicates.
  using Keys = std::vector<bool>;

  // Tables of one key with duplicates each.
  PlainTables(const std::string& path, int tables) : PlainTables(path, std::vector<Keys>(tables, Keys{true})) {}
  PlainTables(const std::string& path, const std::vector<Keys>& tables) : tables_(static_cast<int>(tables.size())) {
    std::filesystem::remove(path);
    sqlite3_open(path.c_str(), &db_);
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-32768;");
    for (int t = 0; t < tables_; ++t) {
      const std::string n = "t" + std::to_string(t);
      const Keys& keys = tables[static_cast<std::size_t>(t)];
      std::string columns, names, values, indexes;
      for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::string c = "k" + std::to_string(k);
        columns += ", " + c + " BLOB NOT NULL";
        names += ", " + c;
        values += ", ?" + std::to_string(k + 2);
        indexes += std::string(keys[k] ? "CREATE INDEX " : "CREATE UNIQUE INDEX ") + n + "_" + c + " ON " + n +
                   "(" + c + (keys[k] ? ", pos);" : ");");
      }
      Exec(("CREATE TABLE " + n + "(pos INTEGER PRIMARY KEY AUTOINCREMENT, ver INTEGER NOT NULL,"
            " data BLOB NOT NULL" + columns + "); " + indexes)
               .c_str());
      insert_.push_back(Prepare("INSERT INTO " + n + "(ver, data" + names + ") VALUES(1, ?1" + values + ")"));
      seek_.emplace_back();
      for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::string c = "k" + std::to_string(k);
        seek_.back().push_back(
            Prepare("SELECT pos, ver, data FROM " + n + " WHERE " + c + " = ?1 ORDER BY " + c + ", pos LIMIT 1"));
      }
      update_.push_back(Prepare("UPDATE " + n + " SET ver = ver + 1, data = ?1 WHERE pos = ?2 AND ver = ?3"));
      delete_.push_back(Prepare("DELETE FROM " + n + " WHERE pos = ?1 AND ver = ?2"));
    }
  }
  ~PlainTables() {
    for (int t = 0; t < tables_; ++t) {
      for (sqlite3_stmt* s : {insert_[t], update_[t], delete_[t]}) sqlite3_finalize(s);
      for (sqlite3_stmt* s : seek_[t]) sqlite3_finalize(s);
    }
    sqlite3_close(db_);
  }
  PlainTables(const PlainTables&) = delete;
  PlainTables& operator=(const PlainTables&) = delete;

  void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  // A record with its keys, one a key of the table.
  void Insert(int t, const std::vector<std::string>& keys, int length) {
    const std::string data(static_cast<size_t>(length), 'x');
    Bind(insert_[t], 1, data);
    for (std::size_t k = 0; k < keys.size(); ++k) Bind(insert_[t], static_cast<int>(k) + 2, keys[k]);
    sqlite3_step(insert_[t]);
    sqlite3_reset(insert_[t]);
  }
  void Insert(int t, const std::string& key, int length) { Insert(t, std::vector<std::string>{key}, length); }
  // The first record of `key` into data; false when there is none.
  bool Read(int t, const std::string& key, std::string* data) {
    sqlite3_int64 pos = 0, ver = 0;
    return Seek(t, 0, key, &pos, &ver, data);
  }
  // Seeks the first record of `key` on key number `on`, then updates (or
  // deletes) it.
  void Change(int t, const std::string& key, int length, bool remove = false, int on = 0) {
    sqlite3_int64 pos = 0, ver = 0;
    std::string data;
    if (!Seek(t, on, key, &pos, &ver, &data)) return;
    sqlite3_stmt* s = remove ? delete_[t] : update_[t];
    const int at = remove ? 1 : 2;
    if (!remove) Bind(s, 1, std::string(static_cast<size_t>(length), 'y'));
    sqlite3_bind_int64(s, at, pos);
    sqlite3_bind_int64(s, at + 1, ver);
    sqlite3_step(s);
    sqlite3_reset(s);
  }

 private:
  bool Seek(int t, int on, const std::string& key, sqlite3_int64* pos, sqlite3_int64* ver, std::string* data) {
    sqlite3_stmt* s = seek_[t][static_cast<std::size_t>(on)];
    Bind(s, 1, key);
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    if (found) {
      *pos = sqlite3_column_int64(s, 0);
      *ver = sqlite3_column_int64(s, 1);
      data->assign(static_cast<const char*>(sqlite3_column_blob(s, 2)), static_cast<size_t>(sqlite3_column_bytes(s, 2)));
    }
    sqlite3_reset(s);
    return found;
  }
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    return s;
  }
  static void Bind(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_blob(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  int tables_;
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> insert_, update_, delete_;
  std::vector<std::vector<sqlite3_stmt*>> seek_;  // a table's, one a key
};

}  // namespace bench
