// The floor side of the benchmarks that measure the programs' record work:
// plain SQLite tables kept as the store keeps a file's records (position,
// version, data, key; an index on the key), with the store's journal
// settings, worked by prepared statements.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

class PlainTables {
 public:
  PlainTables(const std::string& path, int tables) : tables_(tables) {
    std::filesystem::remove(path);
    sqlite3_open(path.c_str(), &db_);
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-32768;");
    for (int t = 0; t < tables; ++t) {
      const std::string n = "t" + std::to_string(t);
      Exec(("CREATE TABLE " + n + "(pos INTEGER PRIMARY KEY AUTOINCREMENT, ver INTEGER NOT NULL,"
            " data BLOB NOT NULL, k BLOB NOT NULL); CREATE INDEX " + n + "_k ON " + n + "(k, pos);")
               .c_str());
      insert_.push_back(Prepare("INSERT INTO " + n + "(ver, data, k) VALUES(1, ?1, ?2)"));
      seek_.push_back(Prepare("SELECT pos, ver, data FROM " + n + " WHERE k = ?1 ORDER BY k, pos LIMIT 1"));
      update_.push_back(Prepare("UPDATE " + n + " SET ver = ver + 1, data = ?1 WHERE pos = ?2 AND ver = ?3"));
      delete_.push_back(Prepare("DELETE FROM " + n + " WHERE pos = ?1 AND ver = ?2"));
    }
  }
  ~PlainTables() {
    for (int t = 0; t < tables_; ++t)
      for (sqlite3_stmt* s : {insert_[t], seek_[t], update_[t], delete_[t]}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  PlainTables(const PlainTables&) = delete;
  PlainTables& operator=(const PlainTables&) = delete;

  void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  void Insert(int t, const std::string& key, int length) {
    const std::string data(static_cast<size_t>(length), 'x');
    Bind(insert_[t], 1, data);
    Bind(insert_[t], 2, key);
    sqlite3_step(insert_[t]);
    sqlite3_reset(insert_[t]);
  }
  // The first record of `key` into data; false when there is none.
  bool Read(int t, const std::string& key, std::string* data) {
    sqlite3_int64 pos = 0, ver = 0;
    return Seek(t, key, &pos, &ver, data);
  }
  // Seeks the first record of `key`, then updates (or deletes) it.
  void Change(int t, const std::string& key, int length, bool remove = false) {
    sqlite3_int64 pos = 0, ver = 0;
    std::string data;
    if (!Seek(t, key, &pos, &ver, &data)) return;
    sqlite3_stmt* s = remove ? delete_[t] : update_[t];
    const int at = remove ? 1 : 2;
    if (!remove) Bind(s, 1, std::string(static_cast<size_t>(length), 'y'));
    sqlite3_bind_int64(s, at, pos);
    sqlite3_bind_int64(s, at + 1, ver);
    sqlite3_step(s);
    sqlite3_reset(s);
  }

 private:
  bool Seek(int t, const std::string& key, sqlite3_int64* pos, sqlite3_int64* ver, std::string* data) {
    Bind(seek_[t], 1, key);
    const bool found = sqlite3_step(seek_[t]) == SQLITE_ROW;
    if (found) {
      *pos = sqlite3_column_int64(seek_[t], 0);
      *ver = sqlite3_column_int64(seek_[t], 1);
      data->assign(static_cast<const char*>(sqlite3_column_blob(seek_[t], 2)),
                   static_cast<size_t>(sqlite3_column_bytes(seek_[t], 2)));
    }
    sqlite3_reset(seek_[t]);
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
  std::vector<sqlite3_stmt*> insert_, seek_, update_, delete_;
};

}  // namespace bench
