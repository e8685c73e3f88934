// The store on one SQLite database in WAL mode. Tables:
//   rm_files(id, location, layout, owner_hash): one row a file; layout is
//     the file's stat buffer (stat_buffer.h) with a record count of 0.
//   rm_rec_<id>(pos, ver, data, k0, k1, ..., o<i>...): the records of file
//     id; pos is AUTOINCREMENT so that positions are never reused, k<i>
//     holds the sortable form of key i under an index (unique unless the
//     key allows duplicates). A key with duplicates has o<i> as well, the
//     record's place among those of its value (one above the highest there
//     when it was inserted or updated into that value), indexed on
//     (k<i>, o<i>) so that duplicates come in the order they arrived.
//   rm_floors(location, floor): the highest position a removed file of
//     that location handed out; a file created there later starts above it.
//   rm_faults(location, operation, status, remaining): armed test faults.
//   rm_meta(name, value): "lock_file" = "DEV:INO:DBDEV:DBINO", the identity
//     of the lock side file and of the database when it was taken on;
//     "format", the format of these tables; "places" once files below the
//     installation are kept by their place there.
// Table names are built from file ids only, never from outside text; every
// value is a bound parameter.
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "recman/file_locks.h"
#include "recman/key_codec.h"
#include "recman/record_manager.h"
#include "recman/stat_buffer.h"
#include "recman/store.h"
#include "recman/store_steps.h"

namespace recman {

namespace {

enum StatementKind {
  kFindFile,
  kListFiles,
  kInsertFile,
  kDeleteFile,
  kReadSequence,
  kSequenceForward,
  kReadFloor,
  kSaveFloor,
  kReadMeta,
  kWriteMeta,
  kSetOwner,
  kFindFault,
  kCountFault,
  kArmFault,
  kInsertRecord,
  kInsertAt,  // a copied record at its position, with its orders
  kUpdateRecord,
  kDeleteRecord,
  kFetchRecord,
  kOrderOf,
  kCountRecords,
  kSeekEqual,
  kSeekGreater,
  kSeekGreaterOrEqual,
  kSeekLess,
  kSeekLessOrEqual,
  kSeekFirst,
  kSeekLast,
  kSeekNextSame,
  kSeekPreviousSame,
  kSeekFromAbove,  // unique keys: k <= value, downwards
  kBegin,
  kCommit,
  kRollback,
  kWalkSameUp,      // a walk: the records of one value after an order
  kWalkSameDown,
  kWalkBeyondUp,    // a walk: the records beyond a value
  kWalkBeyondDown,
  kWalkFromUp,      // a walk on a unique key: the records from a value on
  kWalkFromDown,
  kKindCount,
};

// Statements are kept by file, kind and key: a key number, or for an
// update the set of keys it sets (a file has at most 24 keys).
constexpr std::int64_t kKeySpace = std::int64_t{1} << 24;

// How many rows of sqlite_sequence may stand before a file's row that
// the connection inserts into (see BringSequenceForward).
constexpr int kSequenceRowsAhead = 8;

// The format of the tables below; Upgrade brings older stores to it.
constexpr char kFormat[] = "2";

// CreateFile names a unique index in the same way, and Upgrade relies on this name when it
// replaces an old index. With the order column second, the index finds the highest order of a
// value and yields a value's records in their order without a sort.
std::string DuplicateIndex(std::int64_t id, int key) {
  const std::string table = TableName(id);
  return "CREATE INDEX " + table + "_" + KeyColumn(key) + " ON " + table + "(" + KeyColumn(key) +
         ", " + OrderColumn(key) + ");";
}

// kNotedOrder(x) is x, noted in the int64 the function was made with: an
// insert hands the order it chose to the caller so.
constexpr char kNotedOrder[] = "rm_noted_order";

void NoteValue(sqlite3_context* context, int, sqlite3_value** values) {
  *static_cast<std::int64_t*>(sqlite3_user_data(context)) = sqlite3_value_int64(values[0]);
  sqlite3_result_value(context, values[0]);
}

// The place a record takes among the records of its value of key (bound
// as ?value) when it arrives there.
std::string NextOrder(const std::string& table, int key, const std::string& value) {
  // With no record of that value max gives NULL and coalesce makes it 0, so the first one gets 1;
  // when the highest is 4, the next gets 5. This is a subquery of the INSERT or UPDATE itself, so
  // no other writer can take the same place in between.
  return "(SELECT coalesce(max(" + OrderColumn(key) + "), 0) + 1 FROM " + table + " WHERE " +
         KeyColumn(key) + " = " + value + ")";
}

const char* kSchema =
    "CREATE TABLE IF NOT EXISTS rm_files("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " location TEXT NOT NULL UNIQUE,"
    " layout BLOB NOT NULL,"
    " owner_hash TEXT);"
    "CREATE TABLE IF NOT EXISTS rm_floors("
    " location TEXT PRIMARY KEY,"
    " floor INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS rm_meta("
    " name TEXT PRIMARY KEY,"
    " value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS rm_faults("
    " location TEXT NOT NULL,"
    " operation INTEGER NOT NULL,"
    " status INTEGER NOT NULL,"
    " remaining INTEGER NOT NULL,"
    " PRIMARY KEY(location, operation));";

// Resets a statement when the call that used it returns, so that no read
// snapshot outlives a call.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* s) : s_(s) {}
  ~ResetOnExit() {
    if (s_) sqlite3_reset(s_);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* s_;
};

// SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns. Callers rely on it when
// they bind temporaries, as CreateFile does with LayoutBuffer and ReadSequence with TableName.
void BindBlob(sqlite3_stmt* s, int index, std::string_view value) {
  sqlite3_bind_blob(s, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

// A value that outlives the statement's steps (a record or key of the
// caller's) is bound where it stands, not copied. Every use of a statement
// binds all of its values again, so that no step reads a value bound by an
// earlier call.
void BindKept(sqlite3_stmt* s, int index, std::string_view value) {
  sqlite3_bind_blob(s, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
}

void BindText(sqlite3_stmt* s, int index, std::string_view value) {
  sqlite3_bind_text(s, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

// Copies, because SQLite's pointer is good only until the next step or reset. A zero-length blob
// comes back as a null pointer, hence the empty string.
std::string ColumnBlob(sqlite3_stmt* s, int column) {
  const void* p = sqlite3_column_blob(s, column);
  const int n = sqlite3_column_bytes(s, column);
  return p ? std::string(static_cast<const char*>(p), n) : std::string();
}

// The column into out, in the room out has already (a walk's rows are of
// one length mostly, so the resize does nothing).
void AssignBlob(sqlite3_stmt* s, int column, std::string* out) {
  const void* p = sqlite3_column_blob(s, column);
  const auto n = static_cast<std::size_t>(sqlite3_column_bytes(s, column));
  out->resize(n);
  if (n > 0) std::memcpy(out->data(), p, n);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const unsigned char* p = sqlite3_column_text(s, column);
  return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(s, column))
           : std::string();
}

class SqliteStore : public Store {
 public:
  SqliteStore(sqlite3* db, std::string path, dev_t dev, ino_t ino, int check_interval_ms,
              int busy_timeout_ms)
      : busy_timeout_ms_(busy_timeout_ms),
        db_(db),
        path_(std::move(path)),
        dev_(dev),
        ino_(ino),
        check_interval_ms_(check_interval_ms) {}
  ~SqliteStore() override {
    FlushCommits();
    if (shm_) ::munmap(const_cast<unsigned char*>(shm_), 4096);
    for (auto& [key, s] : statements_) sqlite3_finalize(s);
    sqlite3_close_v2(db_);
    if (shm_fd_ >= 0) ::close(shm_fd_);
  }
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  // The connection's own functions (its statements only, never a schema's),
  // and its commits flushed by AfterCommit instead of inside SQLite's
  // write lock.
  bool MakeFunctions() {
    if (sqlite3_create_function_v2(db_, kNotedOrder, 1, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                   &noted_order_, NoteValue, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
      return false;
    sqlite3_wal_hook(db_, AfterCommit, this);
    return sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  // Without thorough the path is looked at most once per check interval (a
  // stat costs more than a cached read); SQLite itself goes on reading and
  // writing a database file that was removed.
  StoreCode Health(bool thorough) override {
    if (lost_) return StoreCode::kLost;
    // The coarse clock is cheap enough to read at every call, and fine
    // enough for the interval.
    struct timespec clock {};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &clock);
    const std::int64_t now_ms = std::int64_t{clock.tv_sec} * 1000 + clock.tv_nsec / 1000000;
    if (!thorough && now_ms < next_check_ms_) return StoreCode::kOk;
    next_check_ms_ = now_ms + check_interval_ms_;
    return CheckPath();
  }

  // Compares device and inode with those noted at open, so a database that was deleted, moved or
  // replaced by another file of the same name counts as lost, as does any failure of stat. lost_
  // is not taken back: the connection stays with the old file whatever turns up at the path later.
  StoreCode CheckPath() {
    if (lost_) return StoreCode::kLost;
    struct stat now;
    if (::stat(path_.c_str(), &now) != 0 || now.st_dev != dev_ || now.st_ino != ino_)
      lost_ = true;
    return lost_ ? StoreCode::kLost : StoreCode::kOk;
  }

  // A stored layout that can't be read gives kIoError and not kNotFound, so the caller doesn't
  // take the location for free. The other members are filled by then, so entry counts only with
  // kOk.
  StoreCode FindFile(const std::string& location, FileEntry* entry) override {
    sqlite3_stmt* s = Statement(0, kFindFile, 0);
    if (!s) return Failure();
    ResetOnExit reset(s);
    BindText(s, 1, location);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return StoreCode::kNotFound;
    if (rc != SQLITE_ROW) return Map(rc);
    entry->id = sqlite3_column_int64(s, 0);
    entry->location = location;
    entry->owner_hash = ColumnText(s, 2);
    return ReadCreateBuffer(ColumnBlob(s, 1), &entry->layout) == 0 ? StoreCode::kOk
                                                                    : StoreCode::kIoError;
  }

  StoreCode ListFiles(std::vector<FileEntry>* entries) override {
    sqlite3_stmt* s = Statement(0, kListFiles, 0);
    if (!s) return Failure();
    ResetOnExit reset(s);
    entries->clear();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      FileEntry e;
      e.id = sqlite3_column_int64(s, 0);
      e.location = ColumnText(s, 1);
      e.owner_hash = ColumnText(s, 3);
      if (ReadCreateBuffer(ColumnBlob(s, 2), &e.layout) != 0) return StoreCode::kIoError;
      entries->push_back(std::move(e));
    }
    return rc == SQLITE_DONE ? StoreCode::kOk : Map(rc);
  }

  StoreCode CreateFile(const std::string& location, const FileLayout& layout,
                       std::int64_t replaced, FileEntry* created) override {
    WriteScope scope(this);
    if (scope.code() != StoreCode::kOk) return scope.code();
    const auto remove = [this](const FileEntry& old) { return RemoveFile(old); };
    StoreCode code = ClearForCreate(*this, location, replaced, remove);
    std::int64_t floor = 0;
    if (code == StoreCode::kOk) code = ReadFloor(location, &floor);
    if (code != StoreCode::kOk) return code;

    sqlite3_stmt* s = Statement(0, kInsertFile, 0);
    if (!s) return Failure();
    {
      ResetOnExit reset(s);
      BindText(s, 1, location);
      BindBlob(s, 2, LayoutBuffer(layout));
      const int rc = sqlite3_step(s);
      if (rc != SQLITE_DONE) return Map(rc);
    }
    const std::int64_t id = sqlite3_last_insert_rowid(db_);
    const std::string table = TableName(id);
    std::string sql = "CREATE TABLE " + table +
                      "(pos INTEGER PRIMARY KEY AUTOINCREMENT, ver INTEGER NOT NULL,"
                      " data BLOB NOT NULL";
    for (std::size_t k = 0; k < layout.keys.size(); ++k) {
      sql += ", " + KeyColumn(static_cast<int>(k)) + " BLOB NOT NULL";
      if (layout.keys[k].duplicates)
        sql += ", " + OrderColumn(static_cast<int>(k)) + " INTEGER NOT NULL DEFAULT 0";
    }
    sql += ");";
    for (std::size_t k = 0; k < layout.keys.size(); ++k) {
      const std::string column = KeyColumn(static_cast<int>(k));
      if (layout.keys[k].duplicates)
        sql += DuplicateIndex(id, static_cast<int>(k));
      else
        sql += "CREATE UNIQUE INDEX " + table + "_" + column + " ON " + table + "(" + column + ");";
    }
    if (floor > 0)
      sql += "INSERT INTO sqlite_sequence(name, seq) VALUES('" + table + "', " +
             std::to_string(floor) + ");";
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Map(rc);
    code = scope.Commit();
    if (code != StoreCode::kOk) return code;
    *created = FileEntry{id, location, layout, {}};
    return StoreCode::kOk;
  }

  StoreCode DropFile(const std::string& location) override {
    WriteScope scope(this);
    if (scope.code() != StoreCode::kOk) return scope.code();
    StoreCode code =
        RemoveAt(*this, location, [this](const FileEntry& old) { return RemoveFile(old); });
    if (code == StoreCode::kOk) code = scope.Commit();
    return code;
  }

  // An empty hash is stored as NULL, which ColumnText reads back as an empty string. The UPDATE
  // also succeeds when the location has no file, so sqlite3_changes is needed to tell kNotFound
  // from kOk.
  StoreCode SetOwnerHash(const std::string& location, const std::string& hash) override {
    Turn turn(this);
    if (!turn.ok()) return StoreCode::kBusy;
    sqlite3_stmt* s = Statement(0, kSetOwner, 0);
    if (!s) return Failure();
    ResetOnExit reset(s);
    BindText(s, 1, location);
    if (hash.empty())
      sqlite3_bind_null(s, 2);
    else
      BindText(s, 2, hash);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) return Map(rc);
    return sqlite3_changes(db_) == 0 ? StoreCode::kNotFound : StoreCode::kOk;
  }

  StoreCode CountRecords(const FileEntry& file, std::uint32_t* count) override {
    sqlite3_stmt* s = Statement(file, kCountRecords, 0);
    if (!s) return Failure();
    ResetOnExit reset(s);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) return Map(rc);
    *count = static_cast<std::uint32_t>(sqlite3_column_int64(s, 0));
    return StoreCode::kOk;
  }

  StoreCode Insert(const FileEntry& file, std::string_view data,
                   const std::vector<std::string>& keys, int order_key,
                   StoredRecord* stored) override {
    Turn turn(this);
    if (!turn.ok()) return StoreCode::kBusy;
    // The insert gives back the order it chose on a key with duplicates.
    const bool ordered = order_key >= 0;
    const StoreCode forward = BringSequenceForward(file.id);
    if (forward != StoreCode::kOk) return forward;
    sqlite3_stmt* s = Statement(file, kInsertRecord, ordered ? order_key + 1 : 0);
    if (!s) return Failure();
    ResetOnExit reset(s);
    BindKept(s, 1, data);
    for (std::size_t k = 0; k < keys.size(); ++k) BindKept(s, static_cast<int>(k) + 2, keys[k]);
    noted_order_ = 0;
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) return Map(rc);
    stored->order = ordered ? noted_order_ : 0;
    const std::int64_t position = sqlite3_last_insert_rowid(db_);
    if (position > 0xffffffffLL) return StoreCode::kIoError;
    stored->position = static_cast<std::uint32_t>(position);
    stored->version = 1;
    stored->data.assign(data);
    return StoreCode::kOk;
  }

  // SQLite finds a table's row of sqlite_sequence, which holds the highest
  // position handed out, at every insert by reading the rows before it
  // (in rowid order; the table has no index). A file's row stands where
  // its first record was inserted, so the files written most (their
  // records come and go) stand last. Inside a transaction, at the
  // connection's first insert into a file, its row is brought to the front
  // when many rows stand before it; the row keeps its highest position. (A
  // file never inserted into has no row yet: it is looked at again at the
  // next insert.)
  StoreCode BringSequenceForward(std::int64_t file_id) {
    if (sqlite3_get_autocommit(db_) != 0 || sequence_forward_.count(file_id) != 0)
      return StoreCode::kOk;
    sqlite3_stmt* s = Statement(0, kSequenceForward, 0);
    if (!s) return Failure();
    {
      ResetOnExit reset(s);
      BindText(s, 1, TableName(file_id));
      const int rc = sqlite3_step(s);
      if (rc != SQLITE_DONE) return Map(rc);
    }
    const bool moved = sqlite3_changes(db_) > 0;
    std::int64_t highest = -1;  // stays so while the file has no row
    const StoreCode code = moved ? StoreCode::kOk : ReadSequence(file_id, &highest);
    if (code == StoreCode::kOk && (moved || highest >= 0)) sequence_forward_.insert(file_id);
    return code;
  }

  StoreCode HighestPosition(const FileEntry& file, std::uint32_t* position) override {
    std::int64_t highest = 0;
    const StoreCode code = ReadSequence(file.id, &highest);
    *position = static_cast<std::uint32_t>(highest);
    return code;
  }

  StoreCode InsertAt(const FileEntry& file, std::uint32_t position, std::string_view data,
                     const std::vector<std::string>& keys,
                     const std::vector<std::int64_t>& orders) override {
    Turn turn(this);
    if (!turn.ok()) return StoreCode::kBusy;
    sqlite3_stmt* s = Statement(file, kInsertAt, 0);
    if (!s) return Failure();
    ResetOnExit reset(s);
    sqlite3_bind_int64(s, 1, position);
    BindBlob(s, 2, data);
    int n = 3;
    for (const std::string& key : keys) BindBlob(s, n++, key);
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (file.layout.keys[k].duplicates) sqlite3_bind_int64(s, n++, orders.at(k));
    const int rc = sqlite3_step(s);
    return rc == SQLITE_DONE ? StoreCode::kOk : Map(rc);
  }

  StoreCode KeepPositionsAbove(const FileEntry& file, std::uint32_t position) override {
    WriteScope scope(this);
    if (scope.code() != StoreCode::kOk) return scope.code();
    for (const char* sql : {"UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1",
                            "INSERT INTO sqlite_sequence(name, seq) SELECT ?1, ?2"
                            " WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?1)"}) {
      sqlite3_stmt* s = nullptr;
      int rc = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
      if (rc == SQLITE_OK) {
        BindText(s, 1, TableName(file.id));
        sqlite3_bind_int64(s, 2, position);
        rc = sqlite3_step(s);
      }
      sqlite3_finalize(s);
      if (rc != SQLITE_DONE) return Map(rc);
    }
    return scope.Commit();
  }

  StoreCode Update(const FileEntry& file, std::uint32_t position, std::int64_t version,
                   std::string_view data, const std::vector<std::string>& keys,
                   const std::vector<std::string>& before, std::int64_t* new_version) override {
    Turn turn(this);
    if (!turn.ok()) return StoreCode::kBusy;
    // Only the keys whose values change are set, so that SQLite leaves the
    // indexes of the others as they are (it writes an index again for any
    // key column set, even to the bytes it holds). The record at version
    // holds the keys before; at any other version nothing is changed.
    std::uint32_t changed = 0;
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (k >= before.size() || keys[k] != before[k]) changed |= 1u << k;
    sqlite3_stmt* s = Statement(file, kUpdateRecord, static_cast<int>(changed));
    if (!s) return Failure();
    ResetOnExit reset(s);
    BindKept(s, 1, data);
    sqlite3_bind_int64(s, 2, position);
    sqlite3_bind_int64(s, 3, version);
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (changed & (1u << k)) BindKept(s, static_cast<int>(k) + 4, keys[k]);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) return Map(rc);
    if (sqlite3_changes(db_) == 0) return StoreCode::kConflict;
    *new_version = version + 1;
    return StoreCode::kOk;
  }

  StoreCode Delete(const FileEntry& file, std::uint32_t position, std::int64_t version) override {
    Turn turn(this);
    if (!turn.ok()) return StoreCode::kBusy;
    sqlite3_stmt* s = Statement(file, kDeleteRecord, 0);
    if (!s) return Failure();
    ResetOnExit reset(s);
    sqlite3_bind_int64(s, 1, position);
    sqlite3_bind_int64(s, 2, version);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) return Map(rc);
    return sqlite3_changes(db_) == 0 ? StoreCode::kConflict : StoreCode::kOk;
  }

  // Gives what SeekRecord takes as after: the o<i> column for a key with duplicates, the position
  // itself for a unique key.
  StoreCode OrderOf(const FileEntry& file, int key, std::uint32_t position,
                    std::int64_t* order) override {
    sqlite3_stmt* s = Statement(file, kOrderOf, key);
    if (!s) return Failure();
    ResetOnExit reset(s);
    sqlite3_bind_int64(s, 1, position);
    const StoreCode code = StepToRow(s);
    if (code == StoreCode::kOk) *order = sqlite3_column_int64(s, 0);
    return code;
  }

  StoreCode Fetch(const FileEntry& file, std::uint32_t position, StoredRecord* record) override {
    sqlite3_stmt* s = Statement(file, kFetchRecord, 0);
    if (!s) return Failure();
    ResetOnExit reset(s);
    sqlite3_bind_int64(s, 1, position);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return StoreCode::kNotFound;
    if (rc != SQLITE_ROW) return Map(rc);
    record->position = position;
    record->version = sqlite3_column_int64(s, 0);
    AssignBlob(s, 1, &record->data);
    return StoreCode::kOk;
  }

  // For kNext and kPrevious, value and after tell where the caller stands, so the current record
  // needn't exist any more. These two go through the batched walk when the WAL index can be
  // watched, else through fresh queries at each step. kFirst and kLast ignore value.
  StoreCode SeekRecord(const FileEntry& file, int key, Seek seek, std::string_view value,
                       std::int64_t after, StoredRecord* record) override {
    const std::int64_t position = after;
    const bool duplicates = file.layout.keys[key].duplicates;
    switch (seek) {
      case Seek::kEqual:
        return Step(file, kSeekEqual, key, value, record);
      case Seek::kGreater:
        return Step(file, kSeekGreater, key, value, record);
      case Seek::kGreaterOrEqual:
        return Step(file, kSeekGreaterOrEqual, key, value, record);
      case Seek::kLess:
        return Step(file, kSeekLess, key, value, record);
      case Seek::kLessOrEqual:
        return Step(file, kSeekLessOrEqual, key, value, record);
      case Seek::kFirst:
        return Step(file, kSeekFirst, key, {}, record);
      case Seek::kLast:
        return Step(file, kSeekLast, key, {}, record);
      case Seek::kNext:
      case Seek::kPrevious:
        if (Walks()) return WalkOn(file, key, seek == Seek::kNext, value, after, record);
        if (seek == Seek::kNext) {
          if (!duplicates)
            return StepPast(file, kSeekGreaterOrEqual, key, value, position, record);
          return StepAfterSame(file, kSeekNextSame, kSeekGreater, key, value, position, record);
        }
        if (!duplicates) return StepPast(file, kSeekFromAbove, key, value, position, record);
        return StepAfterSame(file, kSeekPreviousSame, kSeekLess, key, value, position, record);
    }
    return StoreCode::kIoError;
  }

  // A transaction keeps its turn in the writers' queue until it ends.
  StoreCode Begin() override {
    ++writes_;
    if (!EnterQueue()) return StoreCode::kBusy;
    const StoreCode code = Run(kBegin);
    if (code != StoreCode::kOk) LeaveQueue();
    return code;
  }
  StoreCode Commit() override {
    ++writes_;
    const StoreCode code = Run(kCommit);
    if (sqlite3_get_autocommit(db_)) LeaveQueue();
    return code;
  }
  StoreCode Rollback() override {
    ++writes_;
    const StoreCode code = Run(kRollback);
    if (sqlite3_get_autocommit(db_)) LeaveQueue();
    return code;
  }
  // Begin takes the write lock at once (BEGIN IMMEDIATE) and the lock
  // stays until the transaction ends.
  bool HoldsWriteLock() const override { return sqlite3_get_autocommit(db_) == 0; }

  StoreCode ArmFault(const std::string& location, int operation, int status,
                     int count) override {
    Turn turn(this);
    if (!turn.ok()) return StoreCode::kBusy;
    sqlite3_stmt* s = Statement(0, kArmFault, 0);
    if (!s) return Failure();
    ResetOnExit reset(s);
    BindText(s, 1, location);
    sqlite3_bind_int(s, 2, operation);
    sqlite3_bind_int(s, 3, status);
    sqlite3_bind_int(s, 4, count);
    const int rc = sqlite3_step(s);
    return rc == SQLITE_DONE ? StoreCode::kOk : Map(rc);
  }

  // Uses up one of an armed fault's remaining counts and gives its status. The first lookup needs
  // no write lock, which keeps calls without a fault cheap. The second, inside the transaction, is
  // needed because another process may have taken the last count in between; the scope then rolls
  // back.
  StoreCode TakeFault(const std::string& location, int operation, int* status) override {
    std::int64_t row = 0;
    StoreCode code = FindFault(location, operation, &row, status);
    if (code != StoreCode::kOk) return code;
    WriteScope scope(this);
    if (scope.code() != StoreCode::kOk) return scope.code();
    code = FindFault(location, operation, &row, status);
    if (code != StoreCode::kOk) return code;
    sqlite3_stmt* s = Statement(0, kCountFault, 0);
    if (!s) return Failure();
    {
      ResetOnExit reset(s);
      sqlite3_bind_int64(s, 1, row);
      const int rc = sqlite3_step(s);
      if (rc != SQLITE_DONE) return Map(rc);
    }
    return scope.Commit();
  }

  std::unique_ptr<LockOwner> NewLockOwner() override {
    return NewFileLockOwner(LockPath(), lock_identity_);
  }

  const std::string& LockFault() const override { return lock_fault_; }

  // The side file is the store's own when the store has none on record,
  // when it is the one on record, or when the database itself is another
  // file than the one on record (a copied or restored store: the holders
  // of the old side file use the old database). Any other side file may
  // be a second one while holders of the first hold locks still.
  StoreCode CheckLockFile() {
    lock_identity_ = IdentityOf(LockPath());
    lock_fault_.clear();
    if (!lock_identity_.valid) {
      lock_fault_ = "cannot make the lock file " + LockPath();
      return StoreCode::kIoError;
    }
    std::string recorded;
    StoreCode code = ReadMeta("lock_file", &recorded);
    if (code == StoreCode::kNotFound) return AdoptLockFile();
    if (code != StoreCode::kOk) return code;
    // Take "8:100:8:50" on record and a database that is still 8:50: side file 8:100 is the known
    // one, while 8:101 leads to the fault below. If the database is now 8:60, the side file is
    // adopted.
    if (recorded == LockRecord(true)) {
      queue_ = std::make_unique<WriteQueue>(LockPath(), lock_identity_);
      return StoreCode::kOk;
    }
    // Finds the second colon, after which the database's part begins: "8:50" in "8:100:8:50". A
    // record without one is overwritten by adopting the side file.
    const std::size_t db = recorded.find(':', recorded.find(':') + 1);
    if (db == std::string::npos || recorded.substr(db + 1) != LockRecord(false))
      return AdoptLockFile();
    // The result is kOk all the same: the store opens with its reason in LockFault and with queue_
    // null, so its writes take no turn until AdoptLockFile is called.
    lock_identity_.valid = false;
    lock_fault_ = "the lock file " + LockPath() +
                  " was removed or replaced while the store was in use; once no program "
                  "uses the store, run: recutil --store " + path_ + " relock";
    return StoreCode::kOk;
  }

  // Brings a store made by an earlier version to this one's format, once,
  // in one transaction: format 2 gives each key with duplicates its order
  // column (the records keep their position order).
  StoreCode Upgrade() {
    std::string format;
    StoreCode code = ReadMeta("format", &format);
    if (code == StoreCode::kOk && format == kFormat) return StoreCode::kOk;
    if (code != StoreCode::kOk && code != StoreCode::kNotFound) return code;
    WriteScope scope(this);
    if (scope.code() != StoreCode::kOk) return scope.code();
    // Asked again under the write lock, because another process may have upgraded the store since
    // the first look.
    code = ReadMeta("format", &format);
    if (code == StoreCode::kOk && format == kFormat) return StoreCode::kOk;
    std::vector<FileEntry> files;
    code = ListFiles(&files);
    if (code != StoreCode::kOk) return code;
    for (const FileEntry& file : files) {
      for (std::size_t k = 0; k < file.layout.keys.size(); ++k) {
        if (!file.layout.keys[k].duplicates) continue;
        const int n = static_cast<int>(k);
        const std::string t = TableName(file.id);
        // Preparing the probe fails when the column is missing; nothing is run. Tables that
        // already have the column are passed over.
        const std::string probe = "SELECT " + OrderColumn(n) + " FROM " + t + " LIMIT 0";
        sqlite3_stmt* s = nullptr;
        const int found = sqlite3_prepare_v2(db_, probe.c_str(), -1, &s, nullptr);
        sqlite3_finalize(s);
        if (found == SQLITE_OK) continue;
        // SQLite adds a NOT NULL column only with a default, so the rows first get 0 and then
        // their position: two records of one value at 3 and 9 get orders 3 and 9, and the next
        // arrival gets 10. The old index has the name of the new one and must go first.
        const std::string sql = "ALTER TABLE " + t + " ADD COLUMN " + OrderColumn(n) +
                                " INTEGER NOT NULL DEFAULT 0; UPDATE " + t + " SET " +
                                OrderColumn(n) + " = pos; DROP INDEX IF EXISTS " + t + "_" +
                                KeyColumn(n) + ";" + DuplicateIndex(file.id, n);
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Map(rc);
      }
    }
    // Written in the same transaction as the columns, so the mark can't stand without them.
    code = WriteMeta("format", kFormat);
    if (code != StoreCode::kOk) return code;
    return scope.Commit();
  }

  // Cuts folder off the front of locations. For "/opt/a" the prefix is "/opt/a/", 7 long, and ?2
  // is 8: "/opt/a/x/f" becomes "x/f". The slash keeps "/opt/ab/f" from matching, and the length
  // test keeps a location from becoming empty. With once set, an existing "places" mark ends the
  // call early.
  StoreCode PlacesBelow(const std::string& folder, bool once) override {
    std::string done;
    StoreCode code = ReadMeta("places", &done);
    if (code != StoreCode::kOk && code != StoreCode::kNotFound) return code;
    if (once && code == StoreCode::kOk) return StoreCode::kOk;
    WriteScope scope(this);
    if (scope.code() != StoreCode::kOk) return scope.code();
    const std::string prefix = folder + "/";
    for (const char* table : {"rm_files", "rm_floors", "rm_faults"}) {
      // OR IGNORE leaves a row as it is when the shortened location is already taken: location is
      // unique in these tables, in rm_faults together with operation.
      const std::string sql = std::string("UPDATE OR IGNORE ") + table +
                              " SET location = substr(location, ?2)"
                              " WHERE substr(location, 1, ?2 - 1) = ?1 AND length(location) >= ?2";
      sqlite3_stmt* s = nullptr;
      int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
      if (rc == SQLITE_OK) {
        BindText(s, 1, prefix);
        sqlite3_bind_int64(s, 2, static_cast<std::int64_t>(prefix.size()) + 1);
        rc = sqlite3_step(s);
      }
      sqlite3_finalize(s);
      if (rc != SQLITE_DONE) return Map(rc);
    }
    code = WriteMeta("places", "1");
    if (code != StoreCode::kOk) return code;
    return scope.Commit();
  }

  StoreCode WriteMeta(const char* name, const std::string& value) {
    sqlite3_stmt* s = Statement(0, kWriteMeta, 0);
    if (!s) return Failure();
    ResetOnExit reset(s);
    BindText(s, 1, name);
    BindText(s, 2, value);
    const int rc = sqlite3_step(s);
    return rc == SQLITE_DONE ? StoreCode::kOk : Map(rc);
  }

  // Puts the present side file on record and starts a queue on it. While a transaction holds a
  // turn the old queue is kept, because LeaveQueue must leave the queue that was entered.
  // lock_fault_ is cleared only after the write, so a failed write keeps the message.
  StoreCode AdoptLockFile() override {
    lock_identity_ = IdentityOf(LockPath());
    if (!lock_identity_.valid) return StoreCode::kIoError;
    const StoreCode code = WriteMeta("lock_file", LockRecord(true));
    if (code != StoreCode::kOk) return code;
    lock_fault_.clear();
    if (!in_queue_) queue_ = std::make_unique<WriteQueue>(LockPath(), lock_identity_);
    return code;
  }

 private:
  // Gives true without waiting when there is no queue or the turn is already held. Callers turn
  // false into kBusy.
  bool EnterQueue() {
    if (!queue_ || in_queue_) return true;
    in_queue_ = queue_->Enter(busy_timeout_ms_);
    return in_queue_;
  }

  void LeaveQueue() {
    if (!in_queue_) return;
    queue_->Leave();
    in_queue_ = false;
  }

  // SQLite calls this after each commit of the connection, once its write
  // lock is let go. SQLite writes a commit to the WAL without flushing it
  // (synchronous NORMAL); here the writer leaves the writers' queue and
  // then waits until the commit is on the disk, before the call that
  // committed returns (or, while flushes are held back, in
  // FlushHeldBack), so that the next writer writes while this one's flush
  // runs, and one flush serves every commit written before it began. The
  // checkpoint SQLite makes after a commit by itself (which this hook
  // replaces) follows. A failed flush fails the call, though the commit
  // stands.
  static int AfterCommit(void* store, sqlite3* /*db*/, const char* /*name*/, int frames) {
    return static_cast<SqliteStore*>(store)->AfterCommit(frames);
  }
  int AfterCommit(int frames) {
    constexpr int kCheckpointFrames = 1000;  // SQLite's own
    held_back_.unflushed = true;
    held_back_.number.reset();
    if (in_queue_) {
      held_back_.number = queue_->CountCommit();
      LeaveQueue();
    }
    const bool flushed = held_back_.holding || FlushCommits();
    if (frames >= kCheckpointFrames)
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return flushed ? SQLITE_OK : SQLITE_IOERR_FSYNC;
  }

  void HoldBackFlushes() override { held_back_.holding = true; }
  StoreCode FlushHeldBack() override {
    held_back_.holding = false;
    return FlushCommits() ? StoreCode::kOk : StoreCode::kIoError;
  }

  // Flushes the last commit made unless it is flushed already.
  bool FlushCommits() {
    if (!held_back_.unflushed) return true;
    held_back_.unflushed = false;
    if (!held_back_.number) return FlushWal();
    return queue_->Flushed(*held_back_.number, [this] { return FlushWal(); });
  }

  // Makes everything written to the WAL so far durable, as SQLite's own
  // flush at a commit does.
  bool FlushWal() {
    sqlite3_file* wal = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) != SQLITE_OK ||
        wal == nullptr || wal->pMethods == nullptr)
      return false;
    return wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL) == SQLITE_OK;
  }

  // The writers' queue turn of one write outside a transaction: taken
  // unless a transaction holds it already, ended with the write.
  class Turn {
   public:
    // own_ is settled before entering: inside a transaction that holds the turn it is false, and
    // the turn stays with that transaction when this write ends. writes_ is raised at both ends,
    // so that rows a walk read before the write aren't handed out after it.
    explicit Turn(SqliteStore* store) : store_(store), own_(!store->in_queue_) {
      ++store_->writes_;
      ok_ = !own_ || store_->EnterQueue();
    }
    ~Turn() {
      ++store_->writes_;
      if (own_) store_->LeaveQueue();
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    bool ok() const { return ok_; }

   private:
    SqliteStore* store_;
    bool own_;
    bool ok_;
  };

  // A write that must be whole: its own immediate transaction, or a
  // savepoint inside the caller's transaction. Undone unless committed.
  class WriteScope {
   public:
    // turn_ is declared ahead of own_ and code_, so the turn is taken before BEGIN. As members are
    // destroyed after the destructor's body, it is given back only after the rollback or commit.
    // Autocommit on means that no transaction is open, and the scope then starts its own.
    explicit WriteScope(SqliteStore* store)
        : store_(store), turn_(store), own_(sqlite3_get_autocommit(store->db_) != 0) {
      code_ = !turn_.ok() ? StoreCode::kBusy
                          : store_->Exec(own_ ? "BEGIN IMMEDIATE" : "SAVEPOINT rm_scope");
      open_ = code_ == StoreCode::kOk;
    }
    ~WriteScope() {
      // ROLLBACK TO undoes the writes but leaves the savepoint in place; RELEASE then removes it,
      // and the caller's transaction goes on as it was before the scope.
      if (open_) store_->Exec(own_ ? "ROLLBACK" : "ROLLBACK TO rm_scope; RELEASE rm_scope");
    }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
    StoreCode code() const { return code_; }
    // On failure open_ stays true, so the destructor still rolls back.
    StoreCode Commit() {
      const StoreCode code = store_->Exec(own_ ? "COMMIT" : "RELEASE rm_scope");
      if (code == StoreCode::kOk) open_ = false;
      return code;
    }

   private:
    SqliteStore* store_;
    Turn turn_;
    bool own_;
    bool open_ = false;
    StoreCode code_;
  };

  std::string LockPath() const { return path_ + "-rmlock"; }

  // "DEV:INO:DBDEV:DBINO" of the side file and the database, or only
  // "DBDEV:DBINO" without with_lock.
  std::string LockRecord(bool with_lock) const {
    std::string db = std::to_string(dev_) + ":" + std::to_string(ino_);
    if (!with_lock) return db;
    return std::to_string(lock_identity_.device) + ":" + std::to_string(lock_identity_.inode) +
           ":" + db;
  }

  StoreCode ReadMeta(const char* name, std::string* value) {
    sqlite3_stmt* s = Statement(0, kReadMeta, 0);
    if (!s) return Failure();
    ResetOnExit reset(s);
    BindText(s, 1, name);
    const StoreCode code = StepToRow(s);
    if (code == StoreCode::kOk) *value = ColumnText(s, 0);
    return code;
  }

  // kOk with the statement on its first row, kNotFound when it has none.
  StoreCode StepToRow(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return StoreCode::kNotFound;
    return rc == SQLITE_ROW ? StoreCode::kOk : Map(rc);
  }

  // A statement without values, kept prepared.
  StoreCode Run(StatementKind kind) {
    sqlite3_stmt* s = Statement(0, kind, 0);
    if (!s) return Failure();
    ResetOnExit reset(s);
    const int rc = sqlite3_step(s);
    return rc == SQLITE_DONE ? StoreCode::kOk : Map(rc);
  }

  StoreCode Exec(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? StoreCode::kOk : Map(rc);
  }

  // Extended result codes are on, so rc carries details above the low byte: 2067, a unique
  // constraint, gives 19, SQLITE_CONSTRAINT. Other errors prompt a look at the path, whatever the
  // check interval, to tell a vanished database from a plain I/O error.
  StoreCode Map(int rc) {
    switch (rc & 0xff) {
      case SQLITE_OK:
      case SQLITE_ROW:
      case SQLITE_DONE:
        return StoreCode::kOk;
      case SQLITE_CONSTRAINT:
        return StoreCode::kDuplicate;
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        return StoreCode::kBusy;
      default:
        return CheckPath() == StoreCode::kLost ? StoreCode::kLost : StoreCode::kIoError;
    }
  }

  // For a statement that couldn't be prepared. SQLITE_OK becomes SQLITE_ERROR, as Map would
  // otherwise report success to a caller that has no statement.
  StoreCode Failure() { return Map(sqlite3_errcode(db_) == SQLITE_OK ? SQLITE_ERROR
                                                                      : sqlite3_errcode(db_)); }

  // sqlite_sequence has no row for a table that had no insert and no floor; *floor then keeps the
  // caller's value, which is 0 in RemoveFile. ReadFloor does the same for a location without a
  // floor.
  StoreCode ReadSequence(std::int64_t id, std::int64_t* floor) {
    sqlite3_stmt* s = Statement(0, kReadSequence, 0);
    if (!s) return Failure();
    ResetOnExit reset(s);
    BindText(s, 1, TableName(id));
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) *floor = sqlite3_column_int64(s, 0);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? StoreCode::kOk : Map(rc);
  }

  StoreCode ReadFloor(const std::string& location, std::int64_t* floor) {
    sqlite3_stmt* s = Statement(0, kReadFloor, 0);
    if (!s) return Failure();
    ResetOnExit reset(s);
    BindText(s, 1, location);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) *floor = sqlite3_column_int64(s, 0);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? StoreCode::kOk : Map(rc);
  }

  // Removes the file's table and entry, keeping the highest position it
  // handed out as the floor of its location.
  StoreCode RemoveFile(const FileEntry& file) {
    // The caller must hold a WriteScope, as CreateFile and DropFile do: the saved floor, the
    // dropped table and the deleted entry belong together.
    const std::int64_t id = file.id;
    std::int64_t floor = 0;
    StoreCode code = ReadSequence(id, &floor);
    if (code != StoreCode::kOk) return code;
    if (floor > 0) {
      sqlite3_stmt* s = Statement(0, kSaveFloor, 0);
      if (!s) return Failure();
      ResetOnExit reset(s);
      BindText(s, 1, file.location);
      sqlite3_bind_int64(s, 2, floor);
      const int rc = sqlite3_step(s);
      if (rc != SQLITE_DONE) return Map(rc);
    }
    // The cached statements go before the table they name. One of them still in the middle of a
    // read would also make DROP TABLE fail as locked.
    ForgetStatements(id);
    const std::string sql = "DROP TABLE IF EXISTS " + TableName(id) + ";";
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Map(rc);
    sqlite3_stmt* s = Statement(0, kDeleteFile, 0);
    if (!s) return Failure();
    ResetOnExit reset(s);
    sqlite3_bind_int64(s, 1, id);
    rc = sqlite3_step(s);
    return rc == SQLITE_DONE ? StoreCode::kOk : Map(rc);
  }

  StoreCode FindFault(const std::string& location, int operation, std::int64_t* row,
                      int* status) {
    sqlite3_stmt* s = Statement(0, kFindFault, 0);
    if (!s) return Failure();
    ResetOnExit reset(s);
    BindText(s, 1, location);
    sqlite3_bind_int(s, 2, operation);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return StoreCode::kNotFound;
    if (rc != SQLITE_ROW) return Map(rc);
    *row = sqlite3_column_int64(s, 0);
    *status = sqlite3_column_int(s, 1);
    return StoreCode::kOk;
  }

  // The first row of a seek statement.
  StoreCode Step(const FileEntry& file, StatementKind kind, int key, std::string_view value,
                 StoredRecord* record) {
    sqlite3_stmt* s = Statement(file, kind, key);
    if (!s) return Failure();
    ResetOnExit reset(s);
    if (kind != kSeekFirst && kind != kSeekLast) BindKept(s, 1, value);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return StoreCode::kNotFound;
    if (rc != SQLITE_ROW) return Map(rc);
    Read(s, record, file.layout.keys[key].duplicates);
    return StoreCode::kOk;
  }

  // Unique keys: at most one row carries value, so the walk from value
  // (inclusive) passes over that row when it is not beyond position.
  StoreCode StepPast(const FileEntry& file, StatementKind kind, int key, std::string_view value,
                     std::int64_t position, StoredRecord* record) {
    sqlite3_stmt* s = Statement(file, kind, key);
    if (!s) return Failure();
    ResetOnExit reset(s);
    BindBlob(s, 1, value);
    const bool upwards = kind == kSeekGreaterOrEqual;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const std::int64_t at = sqlite3_column_int64(s, 0);
      const bool same = ColumnBlob(s, 3) == value;
      if (!same || (upwards ? at > position : at < position)) {
        Read(s, record, false);
        return StoreCode::kOk;
      }
    }
    return rc == SQLITE_DONE ? StoreCode::kNotFound : Map(rc);
  }

  // Keys with duplicates: first among the records of the same value, then
  // beyond the value.
  StoreCode StepAfterSame(const FileEntry& file, StatementKind same, StatementKind beyond,
                          int key, std::string_view value, std::int64_t order,
                          StoredRecord* record) {
    sqlite3_stmt* s = Statement(file, same, key);
    if (!s) return Failure();
    {
      ResetOnExit reset(s);
      BindBlob(s, 1, value);
      sqlite3_bind_int64(s, 2, order);
      const int rc = sqlite3_step(s);
      if (rc == SQLITE_ROW) {
        Read(s, record, true);
        return StoreCode::kOk;
      }
      if (rc != SQLITE_DONE) return Map(rc);
    }
    return Step(file, beyond, key, value, record);
  }

  // A walk (get next or previous, over and over) reads the records after
  // the current one in batches, each in one read that ends before the
  // call returns, and hands them out while nothing was written to the
  // store since: neither by this connection (writes_) nor by any other
  // (the WAL index header in <store>-shm, which every commit rewrites). A
  // walk thus holds no read transaction between calls and sees every
  // change made meanwhile, as a seek from the current record would.
  struct WalHeader {
    unsigned char bytes[48] = {};
    bool operator==(const WalHeader& other) const { return SameAs(other.bytes); }
    // Compared in line, six words at once: a walk compares at every step.
    bool SameAs(const unsigned char* other) const {
      static_assert(sizeof bytes == 6 * sizeof(std::uint64_t));
      const auto differ = [&](int i) {
        std::uint64_t a, b;
        std::memcpy(&a, bytes + 8 * i, sizeof a);
        std::memcpy(&b, other + 8 * i, sizeof b);
        return a ^ b;
      };
      return (differ(0) | differ(1) | differ(2) | differ(3) | differ(4) | differ(5)) == 0;
    }
  };

  struct WalkRow {
    StoredRecord record;
    std::string key;  // sortable value of the walked key
  };

  struct Walk {
    bool valid = false;
    std::int64_t file_id = 0;
    int key = 0;
    bool forward = true;
    // Where the batch was read from (the rows lie beyond): a value and the
    // order among its records (the position on a unique key).
    std::string value;
    std::int64_t after = 0;
    // rows[next, count) are the rows not handed out yet. The rows stay
    // when a batch is spent, so that the next batch reads into the room
    // their bytes had.
    std::vector<WalkRow> rows;
    std::size_t count = 0;
    std::size_t next = 0;
    bool exhausted = false;   // rows holds every record there is beyond
    std::size_t batch = 0;
    bool after_own_write = false;  // the next batch is read after a write of this connection
    WalHeader header;
    std::uint64_t writes = 0;
  };

  static constexpr std::size_t kFirstBatch = 16;
  static constexpr std::size_t kBatchAfterOwnWrite = 2;
  static constexpr std::size_t kLargestBatch = 1024;
  static constexpr std::size_t kWalksKept = 32;

  // True when walks may be batched: the WAL index can be watched.
  bool Walks() {
    // Tried once for a connection: without a mapping, SeekRecord keeps to single queries as long
    // as the store is open. ReadHeader reads through shm_, so it may run only after this gave
    // true.
    if (!shm_tried_) {
      shm_tried_ = true;
      // The descriptor stays open while the connection lives: closing any
      // descriptor of the file would drop the locks SQLite holds on it in
      // this process, and another process would then take the WAL index
      // for abandoned and truncate it under every connection's mapping.
      shm_fd_ = ::open((path_ + "-shm").c_str(), O_RDONLY | O_CLOEXEC);
      struct stat st {};
      // The size is checked first, because touching a mapped page beyond the end of the file
      // raises SIGBUS.
      if (shm_fd_ >= 0 && ::fstat(shm_fd_, &st) == 0 && st.st_size >= 4096) {
        void* map = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, shm_fd_, 0);
        if (map != MAP_FAILED) shm_ = static_cast<const unsigned char*>(map);
      }
    }
    return shm_ != nullptr;
  }

  // The header as SQLite publishes it: both copies alike (a writer writes
  // the second first), else false. Only the order of these loads among
  // the connection's own reads matters, so the fences are acquire fences
  // (free on x86).
  bool ReadHeader(WalHeader* header) const {
    WalHeader second;
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
    std::memcpy(header->bytes, shm_, sizeof header->bytes);
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
    std::memcpy(second.bytes, shm_ + sizeof second.bytes, sizeof second.bytes);
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
    return *header == second;
  }

  // Whether SQLite publishes header still, both copies alike; compared in
  // place, in the order ReadHeader reads them.
  bool HeaderIs(const WalHeader& header) const {
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
    const bool first = header.SameAs(shm_);
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
    const bool second = header.SameAs(shm_ + sizeof header.bytes);
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
    return first && second;
  }

  // The walk of one key of one file in one direction.
  Walk& WalkOf(std::int64_t file_id, int key, bool forward) {
    const std::int64_t id = (file_id * 64 + key) * 2 + (forward ? 1 : 0);
    // A walk goes on call after call: the last one is at hand without a
    // look-up (the map's nodes stay where they are until it is cleared).
    if (last_walk_ && last_walk_id_ == id) return *last_walk_;
    if (walks_.size() >= kWalksKept && walks_.count(id) == 0) ForgetWalks();
    last_walk_ = &walks_[id];
    last_walk_id_ = id;
    return *last_walk_;
  }

  void ForgetWalks() {
    walks_.clear();
    last_walk_ = nullptr;
  }

  StoreCode WalkOn(const FileEntry& file, int key, bool forward, std::string_view value,
                   std::int64_t after, StoredRecord* record) {
    Walk& w = WalkOf(file.id, key, forward);
    // Where the walk stands: the last row handed out, or before its first
    // row where the batch was read from.
    const bool handed = w.next > 0;
    const std::string_view stand = handed ? std::string_view(w.rows[w.next - 1].key) : w.value;
    const std::int64_t stand_after = handed ? w.rows[w.next - 1].record.order : w.after;
    const bool at_stand = w.valid && w.file_id == file.id && w.key == key && w.forward == forward &&
                          stand == value && stand_after == after;
    const bool same = at_stand && w.writes == writes_ && HeaderIs(w.header);
    if (!same) {
      w.batch = 0;
      // A walk that writes as it goes (deletes each record it reaches,
      // say) reads a batch after every write, and uses its first row.
      w.after_own_write = at_stand && w.writes != writes_;
    }
    if (!same || w.next == w.count) {
      if (same && w.exhausted) return StoreCode::kNotFound;
      const StoreCode code = FillWalk(w, file, key, forward, value, after);
      if (code != StoreCode::kOk) return code;
      if (w.count == 0) return StoreCode::kNotFound;
    }
    // A row is handed out once: its bytes change places with the caller's
    // buffer, which the row keeps for the next batch. Its key stays, as
    // where the walk stands.
    WalkRow& row = w.rows[w.next++];
    record->position = row.record.position;
    record->version = row.record.version;
    record->data.swap(row.record.data);
    record->order = file.layout.keys[key].duplicates ? row.record.order : 0;
    record->sortable_key.assign(row.key);
    return StoreCode::kOk;
  }

  // Reads the next batch beyond (value, after). A unique key reads on
  // from value in one statement, passing over value's own record unless
  // it lies beyond after (a record that took the value since); a key with
  // duplicates reads the rest of value's records first, then those beyond
  // value. (A row value, (k, o) > (?1, ?2), would read either in one, but
  // SQLite tests it again on every row.)
  StoreCode FillWalk(Walk& w, const FileEntry& file, int key, bool forward,
                     std::string_view value, std::int64_t after) {
    w.valid = false;
    w.count = 0;
    w.next = 0;
    w.batch = w.batch != 0         ? std::min(w.batch * 4, kLargestBatch)
              : w.after_own_write ? kBatchAfterOwnWrite
                                  : kFirstBatch;
    if (w.rows.size() < w.batch) w.rows.resize(w.batch);
    const KeySpec& spec = file.layout.keys[key];
    const bool duplicates = spec.duplicates;
    WalHeader before;
    const bool watched = ReadHeader(&before);
    int rc = SQLITE_DONE;
    for (int phase = duplicates ? 0 : 1; phase < 2 && w.count < w.batch; ++phase) {
      const StatementKind kind =
          phase == 0   ? (forward ? kWalkSameUp : kWalkSameDown)
          : duplicates ? (forward ? kWalkBeyondUp : kWalkBeyondDown)
                       : (forward ? kWalkFromUp : kWalkFromDown);
      sqlite3_stmt* s = Statement(file, kind, key);
      if (!s) return Failure();
      ResetOnExit reset(s);
      BindKept(s, 1, value);
      if (phase == 0) sqlite3_bind_int64(s, 2, after);
      bool first = !duplicates;
      while (w.count < w.batch && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        WalkRow& row = w.rows[w.count];
        Read(s, &row.record, duplicates, kWalkOrderColumn);
        // The key is not read: every write stores the sortable form of the
        // record's own, and made from the record here it costs less than
        // SQLite takes to hand out a column. A record shorter than its
        // length is damage.
        if (row.record.data.size() < static_cast<std::size_t>(file.layout.record_length)) {
          w.count = 0;
          return StoreCode::kIoError;
        }
        AssignSortableRecordKey(spec, row.record.data, &row.key);
        if (first) {
          first = false;
          const std::int64_t at = row.record.position;
          if (row.key == value && (forward ? at <= after : at >= after)) continue;
        }
        ++w.count;
      }
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        w.count = 0;
        return Map(rc);
      }
    }
    WalHeader now;
    w.value.assign(value);
    w.after = after;
    w.exhausted = rc == SQLITE_DONE;
    w.valid = watched && ReadHeader(&now) && now == before;
    w.header = before;
    w.writes = writes_;
    w.file_id = file.id;
    w.key = key;
    w.forward = forward;
    return StoreCode::kOk;
  }

  // A row of a seek or walk statement on a key with duplicates or not: the
  // former has the order in order_column (the fifth of a seek, the fourth
  // of a walk, which reads no key), the latter's order is the position.
  static constexpr int kSeekOrderColumn = 4;
  static constexpr int kWalkOrderColumn = 3;
  static void Read(sqlite3_stmt* s, StoredRecord* record, bool duplicates,
                   int order_column = kSeekOrderColumn) {
    record->position = static_cast<std::uint32_t>(sqlite3_column_int64(s, 0));
    record->version = sqlite3_column_int64(s, 1);
    AssignBlob(s, 2, &record->data);
    record->order = duplicates ? sqlite3_column_int64(s, order_column) : record->position;
  }

  sqlite3_stmt* Statement(const FileEntry& file, StatementKind kind, int key) {
    return Statement(file.id, kind, key, &file.layout);
  }

  sqlite3_stmt* Statement(std::int64_t id, StatementKind kind, int key,
                          const FileLayout* layout = nullptr) {
    const std::int64_t cache_key = (id * kKindCount + kind) * kKeySpace + key;
    auto found = statements_.find(cache_key);
    if (found != statements_.end()) return found->second;
    static const FileLayout kNoLayout;
    const std::string sql = Sql(id, kind, key, layout ? *layout : kNoLayout);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
        SQLITE_OK) {
      sqlite3_finalize(s);
      return nullptr;
    }
    statements_.emplace(cache_key, s);
    return s;
  }

  void ForgetStatements(std::int64_t id) {
    ForgetWalks();
    for (auto it = statements_.begin(); it != statements_.end();) {
      if (it->first / (kKindCount * kKeySpace) == id) {
        sqlite3_finalize(it->second);
        it = statements_.erase(it);
      } else {
        ++it;
      }
    }
  }

  static std::string Sql(std::int64_t id, StatementKind kind, int key, const FileLayout& layout) {
    const std::string t = TableName(id);
    const std::string k = KeyColumn(key);
    const std::size_t keys = layout.keys.size();
    const bool duplicates = key < static_cast<int>(keys) && layout.keys[key].duplicates;
    // Among records of one value: their order for a key with duplicates.
    const std::string o = duplicates ? OrderColumn(key) : "pos";
    // A seek's row: position, version, data, key, and on a key with
    // duplicates the order (on a unique key the position is the order).
    const std::string select =
        "SELECT pos, ver, data, " + k + (duplicates ? ", " + o : std::string()) + " FROM " + t + " ";
    // A walk's row: position, version, data, and the order on a key with
    // duplicates.
    const std::string walk =
        "SELECT pos, ver, data" + (duplicates ? ", " + o : std::string()) + " FROM " + t + " ";
    const std::string up = " ORDER BY " + k + ", " + o + " LIMIT 1";
    const std::string down = " ORDER BY " + k + " DESC, " + o + " DESC LIMIT 1";
    switch (kind) {
      case kBegin:
        return "BEGIN IMMEDIATE";
      case kCommit:
        return "COMMIT";
      case kRollback:
        return "ROLLBACK";
      case kFindFile:
        return "SELECT id, layout, owner_hash FROM rm_files WHERE location = ?1";
      case kListFiles:
        return "SELECT id, location, layout, owner_hash FROM rm_files ORDER BY location";
      case kInsertFile:
        return "INSERT INTO rm_files(location, layout, owner_hash) VALUES(?1, ?2, NULL)";
      case kDeleteFile:
        return "DELETE FROM rm_files WHERE id = ?1";
      case kReadSequence:
        return "SELECT seq FROM sqlite_sequence WHERE name = ?1";
      case kSequenceForward:
        return "UPDATE sqlite_sequence SET rowid = (SELECT min(rowid) FROM sqlite_sequence) - 1"
               " WHERE name = ?1 AND (SELECT count(*) FROM sqlite_sequence AS before"
               " WHERE before.rowid < sqlite_sequence.rowid) >= " +
               std::to_string(kSequenceRowsAhead);
      case kReadMeta:
        return "SELECT value FROM rm_meta WHERE name = ?1";
      case kWriteMeta:
        return "INSERT INTO rm_meta(name, value) VALUES(?1, ?2) ON CONFLICT(name)"
               " DO UPDATE SET value = excluded.value";
      case kReadFloor:
        return "SELECT floor FROM rm_floors WHERE location = ?1";
      case kSaveFloor:
        return "INSERT INTO rm_floors(location, floor) VALUES(?1, ?2) ON CONFLICT(location)"
               " DO UPDATE SET floor = max(floor, excluded.floor)";
      case kSetOwner:
        return "UPDATE rm_files SET owner_hash = ?2 WHERE location = ?1";
      case kFindFault:
        return "SELECT rowid, status FROM rm_faults WHERE location IN (?1, '*')"
               " AND operation IN (?2, -1) AND remaining > 0"
               " ORDER BY location = '*', operation = -1 LIMIT 1";
      case kCountFault:
        return "UPDATE rm_faults SET remaining = remaining - 1 WHERE rowid = ?1";
      case kArmFault:
        return "INSERT INTO rm_faults(location, operation, status, remaining)"
               " VALUES(?1, ?2, ?3, ?4) ON CONFLICT(location, operation)"
               " DO UPDATE SET status = excluded.status, remaining = excluded.remaining";
      case kInsertRecord: {
        std::string columns = "ver, data";
        std::string values = "1, ?1";
        for (std::size_t i = 0; i < keys; ++i) {
          const int n = static_cast<int>(i);
          const std::string value = "?" + std::to_string(i + 2);
          columns += ", " + KeyColumn(n);
          values += ", " + value;
          if (layout.keys[i].duplicates) {
            columns += ", " + OrderColumn(n);
            // key: 0, or one above the key with duplicates whose order the
            // insert notes for the caller (a RETURNING clause would cost
            // SQLite a table of results at every insert).
            const std::string order = NextOrder(t, n, value);
            values += ", " + (n + 1 == key ? std::string(kNotedOrder) + "(" + order + ")" : order);
          }
        }
        return "INSERT INTO " + t + "(" + columns + ") VALUES(" + values + ")";
      }
      case kInsertAt:
        return InsertAtSql(id, layout, "?");
      case kUpdateRecord: {  // key: the keys set, one bit a key
        std::string sets = "ver = ver + 1, data = ?1";
        for (std::size_t i = 0; i < keys; ++i) {
          const int n = static_cast<int>(i);
          if (!(static_cast<std::uint32_t>(key) & (1u << i))) continue;
          const std::string value = "?" + std::to_string(i + 4);
          sets += ", " + KeyColumn(n) + " = " + value;
          if (layout.keys[i].duplicates)
            sets += ", " + OrderColumn(n) + " = CASE WHEN " + KeyColumn(n) + " = " + value +
                    " THEN " + OrderColumn(n) + " ELSE " + NextOrder(t, n, value) + " END";
        }
        return "UPDATE " + t + " SET " + sets + " WHERE pos = ?2 AND ver = ?3";
      }
      case kOrderOf:
        return "SELECT " + o + " FROM " + t + " WHERE pos = ?1";
      case kDeleteRecord:
        return "DELETE FROM " + t + " WHERE pos = ?1 AND ver = ?2";
      case kFetchRecord:
        return "SELECT ver, data FROM " + t + " WHERE pos = ?1";
      case kCountRecords:
        return "SELECT count(*) FROM " + t;
      case kSeekEqual:
        return select + "WHERE " + k + " = ?1" + up;
      case kSeekGreater:
        return select + "WHERE " + k + " > ?1" + up;
      case kSeekGreaterOrEqual:
        return select + "WHERE " + k + " >= ?1 ORDER BY " + k + ", " + o;
      case kSeekLess:
        return select + "WHERE " + k + " < ?1" + down;
      case kSeekLessOrEqual:
        return select + "WHERE " + k + " <= ?1" + down;
      case kSeekFirst:
        return select + up;
      case kSeekLast:
        return select + down;
      case kSeekNextSame:
        return select + "WHERE " + k + " = ?1 AND " + o + " > ?2 ORDER BY " + o + " LIMIT 1";
      case kSeekPreviousSame:
        return select + "WHERE " + k + " = ?1 AND " + o + " < ?2 ORDER BY " + o + " DESC LIMIT 1";
      case kWalkSameUp:
        return walk + "WHERE " + k + " = ?1 AND " + o + " > ?2 ORDER BY " + o;
      case kWalkSameDown:
        return walk + "WHERE " + k + " = ?1 AND " + o + " < ?2 ORDER BY " + o + " DESC";
      case kWalkBeyondUp:
        return walk + "WHERE " + k + " > ?1 ORDER BY " + k + ", " + o;
      case kWalkBeyondDown:
        return walk + "WHERE " + k + " < ?1 ORDER BY " + k + " DESC, " + o + " DESC";
      case kWalkFromUp:
        return walk + "WHERE " + k + " >= ?1 ORDER BY " + k + ", " + o;
      case kWalkFromDown:
        return walk + "WHERE " + k + " <= ?1 ORDER BY " + k + " DESC, " + o + " DESC";
      case kSeekFromAbove:
        return select + "WHERE " + k + " <= ?1 ORDER BY " + k + " DESC, " + o + " DESC";
      case kKindCount:
        break;
    }
    return {};
  }

  std::int64_t noted_order_ = 0;  // the order the last insert chose (kNotedOrder)
  // Files whose sqlite_sequence row this connection brought forward (or
  // found far enough forward).
  std::unordered_set<std::int64_t> sequence_forward_;
  std::uint64_t writes_ = 0;  // counts this connection's writes
  const unsigned char* shm_ = nullptr;  // the WAL index, read only
  int shm_fd_ = -1;                     // its descriptor, closed after the connection
  bool shm_tried_ = false;
  std::unordered_map<std::int64_t, Walk> walks_;
  Walk* last_walk_ = nullptr;  // the walk WalkOf gave last, or null
  std::int64_t last_walk_id_ = 0;
  int busy_timeout_ms_;
  std::unique_ptr<WriteQueue> queue_;  // null until the lock file is checked
  bool in_queue_ = false;
  // The connection's last commit, while it waits for its flush.
  struct {
    bool holding = false;    // flushes are held back (HoldBackFlushes)
    bool unflushed = false;  // the last commit is not flushed yet
    std::optional<std::uint32_t> number;  // its count in the writers' queue, if counted
  } held_back_;
  sqlite3* db_;
  std::string path_;
  dev_t dev_;
  ino_t ino_;
  bool lost_ = false;
  std::int64_t check_interval_ms_;
  std::int64_t next_check_ms_ = 0;
  std::unordered_map<std::int64_t, sqlite3_stmt*> statements_;
  LockFileIdentity lock_identity_;
  std::string lock_fault_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const StoreOptions& options, StoreCode* code) {
  const std::string& path = options.database_path;
  const int busy_timeout_ms = options.busy_timeout_ms;
  const int check_interval_ms = options.store_check_interval_ms;
  struct stat there;
  if (!options.create_missing && ::stat(path.c_str(), &there) != 0) {
    *code = StoreCode::kNotFound;
    return nullptr;
  }
  // A shared store is made with its group's rights; SQLite gives its
  // journal files the database's mode.
  const mode_t lock_mode = options.group_shared ? 0660 : 0600;
  if (options.group_shared && options.create_missing && ::stat(path.c_str(), &there) != 0) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, lock_mode);
    if (fd >= 0) {
      ::fchmod(fd, lock_mode);
      ::close(fd);
    }
  }
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (options.create_missing ? SQLITE_OPEN_CREATE : 0) |
                    SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busy_timeout_ms);
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                      " PRAGMA cache_size=-32768;", nullptr, nullptr,
                      nullptr);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  struct stat identity;
  if (rc == SQLITE_OK && ::stat(path.c_str(), &identity) != 0) rc = SQLITE_CANTOPEN;
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    *code = (rc & 0xff) == SQLITE_BUSY ? StoreCode::kBusy : StoreCode::kIoError;
    return nullptr;
  }
  auto store = std::make_unique<SqliteStore>(db, path, identity.st_dev, identity.st_ino,
                                             check_interval_ms, busy_timeout_ms);
  MakeLockFile(path + "-rmlock", lock_mode);
  *code = store->MakeFunctions() ? store->Upgrade() : StoreCode::kIoError;
  if (*code == StoreCode::kOk) *code = store->CheckLockFile();
  if (*code != StoreCode::kOk) return nullptr;
  return store;
}

}  // namespace recman
