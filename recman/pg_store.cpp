// The store on a PostgreSQL server, reached through libpq. Tables:
//   rm_files(id, location, layout, owner_hash): the catalog, one row a
//     file; layout is the file's stat buffer with a record count of 0.
//   rm_rec_<id>(pos, ver, data, k0, k1, ..., o<i>...): the records of file
//     id. pos comes from the sequence rm_pos_<id>, which a file created
//     again at a location starts above the floor of that location, so no
//     position is handed out twice; k<i> is bytea in sortable form (bytea
//     compares byte by byte) under an index, unique unless the key allows
//     duplicates; a key with duplicates has o<i>, the record's place among
//     those of its value, from the sequence rm_ord_<id> (every arrival at a
//     value takes a higher number than any before it).
//   rm_floors(location, floor), rm_faults(...), rm_meta(name, value): as
//     in the SQLite store.
// Table names are built from file ids only, never from outside text; every
// value is a bound parameter.
//
// Record locks and open marks are session-level advisory locks of the one
// connection (no waiting): they end with the connection. Owners of one
// process share that connection, so the store arbitrates between them
// before it asks the server. A begun transaction is the server's
// transaction; a write inside it runs under a savepoint, so that a refused
// write (a duplicate key, a lock wait past lock_timeout) leaves the
// transaction as it was.
#include <arpa/inet.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <unordered_map>

#include "recman/record_manager.h"
#include "recman/stat_buffer.h"
#include "recman/store.h"
#include "recman/store_steps.h"

namespace recman {

namespace {

const char* kSchema =
    "CREATE TABLE IF NOT EXISTS rm_files("
    " id bigserial PRIMARY KEY,"
    " location text NOT NULL UNIQUE,"
    " layout bytea NOT NULL,"
    " owner_hash text);"
    "CREATE TABLE IF NOT EXISTS rm_floors("
    " location text PRIMARY KEY,"
    " floor bigint NOT NULL);"
    "CREATE TABLE IF NOT EXISTS rm_meta("
    " name text PRIMARY KEY,"
    " value text NOT NULL);"
    "CREATE TABLE IF NOT EXISTS rm_faults("
    " id bigserial PRIMARY KEY,"
    " location text NOT NULL,"
    " operation integer NOT NULL,"
    " status integer NOT NULL,"
    " remaining integer NOT NULL,"
    " UNIQUE(location, operation));";

std::string PositionSequence(std::int64_t id) { return "rm_pos_" + std::to_string(id); }
std::string OrderSequence(std::int64_t id) { return "rm_ord_" + std::to_string(id); }

std::uint64_t Network64(std::int64_t value) {
  const auto v = static_cast<std::uint64_t>(value);
  return (static_cast<std::uint64_t>(htonl(static_cast<std::uint32_t>(v))) << 32) |
         htonl(static_cast<std::uint32_t>(v >> 32));
}

// A result that clears itself.
struct Result {
  PGresult* r = nullptr;
  Result() = default;
  explicit Result(PGresult* result) : r(result) {}
  ~Result() {
    if (r) PQclear(r);
  }
  Result(Result&& other) noexcept : r(other.r) { other.r = nullptr; }
  Result& operator=(Result&& other) noexcept {
    if (this != &other) {
      if (r) PQclear(r);
      r = other.r;
      other.r = nullptr;
    }
    return *this;
  }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  int rows() const { return PQntuples(r); }
  std::string Bytes(int row, int column) const {
    return std::string(PQgetvalue(r, row, column), PQgetlength(r, row, column));
  }
  bool IsNull(int row, int column) const { return PQgetisnull(r, row, column) != 0; }
  std::int64_t Int(int row, int column) const {
    const char* p = PQgetvalue(r, row, column);
    if (PQgetlength(r, row, column) == 4) {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      return static_cast<std::int32_t>(ntohl(v));
    }
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return static_cast<std::int64_t>(Network64(static_cast<std::int64_t>(v)));
  }
};

// Parameters in binary form: bytea and text as their bytes, integers as
// 8-byte bigints.
class Params {
 public:
  Params& Bytes(std::string_view value) {
    Add(std::string(value), 1);
    return *this;
  }
  Params& Text(std::string_view value) {
    Add(std::string(value), 0);
    return *this;
  }
  Params& Null() {
    values_.emplace_back();
    lengths_.push_back(0);
    formats_.push_back(0);
    nulls_.push_back(true);
    return *this;
  }
  Params& Int(std::int64_t value) {
    const std::uint64_t n = Network64(value);
    Add(std::string(reinterpret_cast<const char*>(&n), 8), 1);
    return *this;
  }
  int count() const { return static_cast<int>(values_.size()); }
  // Pointers into the values; valid while this object lives unchanged.
  std::vector<const char*> Pointers() const {
    std::vector<const char*> p;
    for (std::size_t i = 0; i < values_.size(); ++i)
      p.push_back(nulls_[i] ? nullptr : values_[i].data());
    return p;
  }
  const int* lengths() const { return lengths_.data(); }
  const int* formats() const { return formats_.data(); }

 private:
  void Add(std::string value, int format) {
    lengths_.push_back(static_cast<int>(value.size()));
    values_.push_back(std::move(value));
    formats_.push_back(format);
    nulls_.push_back(false);
  }
  std::vector<std::string> values_;
  std::vector<int> lengths_;
  std::vector<int> formats_;
  std::vector<bool> nulls_;
};

// The connection, shared by the store and its lock owners, and the locks
// held through it: per lock (file, position; position 0 the open mark) the
// owners of this process that hold it.
struct Session {
  PGconn* conn = nullptr;
  bool lost = false;
  struct Holders {
    std::map<const void*, bool> owners;  // owner -> exclusive
    bool exclusive_on_server = false;
  };
  std::map<std::pair<std::int64_t, std::uint32_t>, Holders> locks;

  ~Session() {
    if (conn) PQfinish(conn);
  }

  bool Bad() {
    if (!lost && (conn == nullptr || PQstatus(conn) != CONNECTION_OK)) lost = true;
    return lost;
  }

  // The server's side of a lock: a no-wait advisory lock of the session.
  LockResult Server(std::int64_t file_id, std::uint32_t position, bool exclusive, bool take) {
    if (Bad()) return LockResult::kFailed;
    const char* sql = take ? (exclusive ? "SELECT pg_try_advisory_lock($1::int4, $2::int4)"
                                        : "SELECT pg_try_advisory_lock_shared($1::int4, $2::int4)")
                           : (exclusive ? "SELECT pg_advisory_unlock($1::int4, $2::int4)"
                                        : "SELECT pg_advisory_unlock_shared($1::int4, $2::int4)");
    const std::string file = std::to_string(static_cast<std::int32_t>(file_id));
    const std::string pos = std::to_string(static_cast<std::int32_t>(position));
    const char* values[] = {file.c_str(), pos.c_str()};
    Result r(PQexecParams(conn, sql, 2, nullptr, values, nullptr, nullptr, 0));
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK || r.rows() != 1) {
      Bad();
      return LockResult::kFailed;
    }
    return std::strcmp(PQgetvalue(r.r, 0, 0), "t") == 0 ? LockResult::kTaken
                                                        : LockResult::kHeldByOther;
  }

  LockResult Take(const void* owner, std::int64_t file_id, std::uint32_t position,
                  bool exclusive) {
    const auto key = std::make_pair(file_id, position);
    Holders& h = locks[key];
    auto mine = h.owners.find(owner);
    if (mine != h.owners.end() && (mine->second == exclusive || position != 0))
      return LockResult::kTaken;
    if (mine != h.owners.end()) {
      // An open mark changes kind: let go, take anew, and keep the old kind
      // when the new one is refused.
      Give(owner, file_id, position);
      const LockResult changed = Take(owner, file_id, position, exclusive);
      if (changed != LockResult::kTaken) Take(owner, file_id, position, !exclusive);
      return changed;
    }
    const bool others = !h.owners.empty();
    if (others && (exclusive || h.exclusive_on_server)) return LockResult::kHeldByOther;
    if (!others) {
      const LockResult taken = Server(file_id, position, exclusive, true);
      if (taken != LockResult::kTaken) {
        locks.erase(key);
        return taken;
      }
      h.exclusive_on_server = exclusive;
    }
    h.owners[owner] = exclusive;
    return LockResult::kTaken;
  }

  // Waits, at most timeout_ms, until the lock could be taken on the server,
  // by trying it every half millisecond: a waiting lock would queue, and
  // while anyone waits in the server's queue every other try is refused,
  // so that users waiting in turn would keep each other out. Not for a
  // lock an owner of this process holds (nothing here lets go of it
  // meanwhile).
  bool AwaitFree(const LockSpot& spot, int timeout_ms) {
    const std::uint32_t position = spot.open_mark ? 0 : spot.position;
    if (locks.count(std::make_pair(spot.file_id, position)) != 0) return false;
    const bool exclusive = !spot.open_mark || spot.exclusive;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      const LockResult tried = Server(spot.file_id, position, exclusive, true);
      if (tried == LockResult::kTaken) {
        Server(spot.file_id, position, exclusive, false);
        return true;
      }
      if (tried == LockResult::kFailed || std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }

  void Give(const void* owner, std::int64_t file_id, std::uint32_t position) {
    auto found = locks.find(std::make_pair(file_id, position));
    if (found == locks.end() || found->second.owners.erase(owner) == 0) return;
    if (!found->second.owners.empty()) return;
    const bool exclusive = found->second.exclusive_on_server;
    locks.erase(found);
    if (!Bad()) Server(file_id, position, exclusive, false);
  }
};

class ServerLockOwner : public LockOwner {
 public:
  explicit ServerLockOwner(std::shared_ptr<Session> session) : session_(std::move(session)) {}
  ~ServerLockOwner() override {
    for (const auto& [file, position] : held_) session_->Give(this, file, position);
  }
  ServerLockOwner(const ServerLockOwner&) = delete;
  ServerLockOwner& operator=(const ServerLockOwner&) = delete;

  LockResult MarkOpen(std::int64_t file_id, bool exclusive) override {
    return Note(session_->Take(this, file_id, 0, exclusive), file_id, 0);
  }
  void ClearOpen(std::int64_t file_id) override { Let(file_id, 0); }
  LockResult LockRecord(std::int64_t file_id, std::uint32_t position) override {
    return Note(session_->Take(this, file_id, position, true), file_id, position);
  }
  void UnlockRecord(std::int64_t file_id, std::uint32_t position) override {
    Let(file_id, position);
  }
  bool AwaitFree(const LockSpot& spot, int timeout_ms) override {
    return session_->AwaitFree(spot, timeout_ms);
  }

 private:
  LockResult Note(LockResult result, std::int64_t file_id, std::uint32_t position) {
    if (result == LockResult::kTaken) held_.insert({file_id, position});
    return result;
  }
  void Let(std::int64_t file_id, std::uint32_t position) {
    if (held_.erase({file_id, position}) != 0) session_->Give(this, file_id, position);
  }

  std::shared_ptr<Session> session_;
  std::set<std::pair<std::int64_t, std::uint32_t>> held_;
};

enum Kind {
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
  kSeekNext,      // the record after (value, order) in key order
  kSeekPrevious,  // the record before it
  kKindCount,
};

class PgStore : public Store {
 public:
  explicit PgStore(std::shared_ptr<Session> session) : s_(std::move(session)) {}

  StoreCode Health(bool) override {
    return s_->Bad() ? StoreCode::kLost : StoreCode::kOk;
  }

  // Creates the tables of a store (when create) and tells whether the
  // server holds one.
  StoreCode Prepare(bool create, int busy_timeout_ms) {
    Result r = Exec("SELECT set_config('lock_timeout', $1, false)",
                    Params().Text(std::to_string(busy_timeout_ms)), 0);
    if (!Ok(r)) return Fault(r);
    if (create) {
      WriteScope scope(this);
      if (scope.code() != StoreCode::kOk) return scope.code();
      // Makers of a store on one server take turns.
      Result turn = Exec("SELECT pg_advisory_xact_lock(0, 0)", Params(), 0);
      if (!Ok(turn)) return Fault(turn);
      Result made = Plain(kSchema);
      if (!Ok(made)) return Fault(made);
      const StoreCode code = scope.Commit();
      if (code != StoreCode::kOk) return code;
    }
    Result there = Exec("SELECT to_regclass('rm_files') IS NOT NULL", Params(), 0);
    if (!Ok(there) || there.rows() != 1) return Fault(there);
    return std::strcmp(PQgetvalue(there.r, 0, 0), "t") == 0 ? StoreCode::kOk
                                                            : StoreCode::kNotFound;
  }

  StoreCode FindFile(const std::string& location, FileEntry* entry) override {
    Result r = Exec("SELECT id, layout, owner_hash FROM rm_files WHERE location = $1",
                    Params().Text(location));
    if (!Ok(r)) return Fault(r);
    if (r.rows() == 0) return StoreCode::kNotFound;
    entry->id = r.Int(0, 0);
    entry->location = location;
    entry->owner_hash = r.IsNull(0, 2) ? "" : r.Bytes(0, 2);
    return ReadCreateBuffer(r.Bytes(0, 1), &entry->layout) == 0 ? StoreCode::kOk
                                                                : StoreCode::kIoError;
  }

  StoreCode ListFiles(std::vector<FileEntry>* entries) override {
    Result r = Exec("SELECT id, location, layout, owner_hash FROM rm_files"
                    " ORDER BY convert_to(location, 'UTF8')",
                    Params());
    if (!Ok(r)) return Fault(r);
    entries->clear();
    for (int i = 0; i < r.rows(); ++i) {
      FileEntry e;
      e.id = r.Int(i, 0);
      e.location = r.Bytes(i, 1);
      e.owner_hash = r.IsNull(i, 3) ? "" : r.Bytes(i, 3);
      if (ReadCreateBuffer(r.Bytes(i, 2), &e.layout) != 0) return StoreCode::kIoError;
      entries->push_back(std::move(e));
    }
    return StoreCode::kOk;
  }

  StoreCode CreateFile(const std::string& location, const FileLayout& layout,
                       std::int64_t replaced, FileEntry* created) override {
    WriteScope scope(this);
    if (scope.code() != StoreCode::kOk) return scope.code();
    const auto remove = [this](const FileEntry& old) { return RemoveFile(old); };
    StoreCode code = ClearForCreate(*this, location, replaced, remove);
    if (code != StoreCode::kOk) return code;
    Result floor = Exec("SELECT floor FROM rm_floors WHERE location = $1",
                        Params().Text(location));
    if (!Ok(floor)) return Fault(floor);
    const std::int64_t start = (floor.rows() == 0 ? 0 : floor.Int(0, 0)) + 1;
    Result inserted = Exec("INSERT INTO rm_files(location, layout) VALUES($1, $2) RETURNING id",
                           Params().Text(location).Bytes(LayoutBuffer(layout)));
    if (!Ok(inserted)) {
      code = Fault(inserted);
      return code == StoreCode::kDuplicate ? StoreCode::kConflict : code;
    }
    const std::int64_t id = inserted.Int(0, 0);
    const std::string table = TableName(id);
    std::string sql = "CREATE SEQUENCE " + PositionSequence(id) + " START " +
                      std::to_string(start) + " MAXVALUE 4294967295;"
                      "CREATE SEQUENCE " + OrderSequence(id) + ";"
                      "CREATE TABLE " + table + "(pos bigint PRIMARY KEY DEFAULT nextval('" +
                      PositionSequence(id) + "'), ver bigint NOT NULL, data bytea NOT NULL";
    for (std::size_t k = 0; k < layout.keys.size(); ++k) {
      sql += ", " + KeyColumn(static_cast<int>(k)) + " bytea NOT NULL";
      if (layout.keys[k].duplicates) sql += ", " + OrderColumn(static_cast<int>(k)) + " bigint";
    }
    sql += ");";
    for (std::size_t k = 0; k < layout.keys.size(); ++k) {
      const int n = static_cast<int>(k);
      const std::string index = "CREATE INDEX " + table + "_" + KeyColumn(n) + " ON " + table;
      if (layout.keys[k].duplicates)
        sql += index + "(" + KeyColumn(n) + ", " + OrderColumn(n) + ");";
      else
        sql += "CREATE UNIQUE INDEX " + table + "_" + KeyColumn(n) + " ON " + table + "(" +
               KeyColumn(n) + ");";
    }
    Result made = Plain(sql);
    if (!Ok(made)) return Fault(made);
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

  StoreCode SetOwnerHash(const std::string& location, const std::string& hash) override {
    Params p;
    p.Text(location);
    if (hash.empty())
      p.Null();
    else
      p.Text(hash);
    Result r = Write("UPDATE rm_files SET owner_hash = $2 WHERE location = $1", p);
    if (!Ok(r)) return Fault(r);
    return Changed(r) ? StoreCode::kOk : StoreCode::kNotFound;
  }

  StoreCode CountRecords(const FileEntry& file, std::uint32_t* count) override {
    Result r = Prepared(file, kCountRecords, 0, Params());
    if (!Ok(r) || r.rows() != 1) return Fault(r);
    *count = static_cast<std::uint32_t>(r.Int(0, 0));
    return StoreCode::kOk;
  }

  StoreCode Insert(const FileEntry& file, std::string_view data,
                   const std::vector<std::string>& keys, int order_key,
                   StoredRecord* stored) override {
    Params p;
    p.Bytes(data);
    for (const std::string& key : keys) p.Bytes(key);
    const bool ordered = order_key >= 0;
    Result r = Prepared(file, kInsertRecord, ordered ? order_key + 1 : 0, p, true);
    if (!Ok(r) || r.rows() != 1) return Fault(r);
    stored->order = ordered ? r.Int(0, 1) : 0;
    stored->position = static_cast<std::uint32_t>(r.Int(0, 0));
    stored->version = 1;
    stored->data.assign(data);
    return StoreCode::kOk;
  }

  StoreCode HighestPosition(const FileEntry& file, std::uint32_t* position) override {
    Result r = Exec(("SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM " +
                     PositionSequence(file.id)).c_str(),
                    Params());
    if (!Ok(r) || r.rows() != 1) return Fault(r);
    *position = static_cast<std::uint32_t>(r.Int(0, 0));
    return StoreCode::kOk;
  }

  StoreCode InsertAt(const FileEntry& file, std::uint32_t position, std::string_view data,
                     const std::vector<std::string>& keys,
                     const std::vector<std::int64_t>& orders) override {
    Params p;
    p.Int(position).Bytes(data);
    for (const std::string& key : keys) p.Bytes(key);
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (file.layout.keys[k].duplicates) p.Int(orders.at(k));
    Result r = Prepared(file, kInsertAt, 0, p, true);
    return Ok(r) ? StoreCode::kOk : Fault(r);
  }

  // The order sequence goes above every order copied in, too.
  StoreCode KeepPositionsAbove(const FileEntry& file, std::uint32_t position) override {
    std::string orders = "1";
    for (std::size_t k = 0; k < file.layout.keys.size(); ++k)
      if (file.layout.keys[k].duplicates)
        orders = "greatest(" + orders + ", (SELECT max(" + OrderColumn(static_cast<int>(k)) +
                 ") FROM " + TableName(file.id) + "))";
    std::uint32_t highest = 0;
    StoreCode code = HighestPosition(file, &highest);
    if (code != StoreCode::kOk) return code;
    if (std::max(highest, position) > 0) {
      Result set = Exec(("SELECT setval('" + PositionSequence(file.id) + "', $1)").c_str(),
                        Params().Int(std::max(highest, position)));
      if (!Ok(set)) return Fault(set);
    }
    const std::string sql = "SELECT setval('" + OrderSequence(file.id) + "', " + orders + ")";
    Result r = Exec(sql.c_str(), Params());
    return Ok(r) ? StoreCode::kOk : Fault(r);
  }

  StoreCode Update(const FileEntry& file, std::uint32_t position, std::int64_t version,
                   std::string_view data, const std::vector<std::string>& keys,
                   const std::vector<std::string>& /*before*/, std::int64_t* new_version) override {
    Params p;
    p.Bytes(data).Int(position).Int(version);
    for (const std::string& key : keys) p.Bytes(key);
    Result r = Prepared(file, kUpdateRecord, 0, p, true);
    if (!Ok(r)) return Fault(r);
    if (!Changed(r)) return StoreCode::kConflict;
    *new_version = version + 1;
    return StoreCode::kOk;
  }

  StoreCode Delete(const FileEntry& file, std::uint32_t position, std::int64_t version) override {
    Result r = Prepared(file, kDeleteRecord, 0, Params().Int(position).Int(version), true);
    if (!Ok(r)) return Fault(r);
    return Changed(r) ? StoreCode::kOk : StoreCode::kConflict;
  }

  StoreCode Fetch(const FileEntry& file, std::uint32_t position, StoredRecord* record) override {
    Result r = Prepared(file, kFetchRecord, 0, Params().Int(position));
    if (!Ok(r)) return Fault(r);
    if (r.rows() == 0) return StoreCode::kNotFound;
    record->position = position;
    record->version = r.Int(0, 0);
    record->data = r.Bytes(0, 1);
    return StoreCode::kOk;
  }

  StoreCode SeekRecord(const FileEntry& file, int key, Seek seek, std::string_view value,
                       std::int64_t after, StoredRecord* record) override {
    Params p;
    Kind kind = kSeekEqual;
    switch (seek) {
      case Seek::kEqual: kind = kSeekEqual; break;
      case Seek::kGreater: kind = kSeekGreater; break;
      case Seek::kGreaterOrEqual: kind = kSeekGreaterOrEqual; break;
      case Seek::kLess: kind = kSeekLess; break;
      case Seek::kLessOrEqual: kind = kSeekLessOrEqual; break;
      case Seek::kFirst: kind = kSeekFirst; break;
      case Seek::kLast: kind = kSeekLast; break;
      case Seek::kNext: kind = kSeekNext; break;
      case Seek::kPrevious: kind = kSeekPrevious; break;
    }
    if (kind != kSeekFirst && kind != kSeekLast) p.Bytes(value);
    if (kind == kSeekNext || kind == kSeekPrevious) p.Int(after);
    Result r = Prepared(file, kind, key, p);
    if (!Ok(r)) return Fault(r);
    if (r.rows() == 0) return StoreCode::kNotFound;
    record->position = static_cast<std::uint32_t>(r.Int(0, 0));
    record->version = r.Int(0, 1);
    record->data = r.Bytes(0, 2);
    record->order = file.layout.keys[key].duplicates ? r.Int(0, 3) : 0;
    return StoreCode::kOk;
  }

  StoreCode OrderOf(const FileEntry& file, int key, std::uint32_t position,
                    std::int64_t* order) override {
    Result r = Prepared(file, kOrderOf, key, Params().Int(position));
    if (!Ok(r)) return Fault(r);
    if (r.rows() == 0) return StoreCode::kNotFound;
    *order = r.Int(0, 0);
    return StoreCode::kOk;
  }

  StoreCode Begin() override {
    Result r = Plain("BEGIN");
    if (!Ok(r)) return Fault(r);
    in_transaction_ = true;
    return StoreCode::kOk;
  }
  StoreCode Commit() override { return End("COMMIT"); }
  StoreCode Rollback() override { return End("ROLLBACK"); }

  StoreCode ArmFault(const std::string& location, int operation, int status,
                     int count) override {
    Result r = Write("INSERT INTO rm_faults(location, operation, status, remaining)"
                     " VALUES($1, $2::bigint::int4, $3::bigint::int4, $4::bigint::int4)"
                     " ON CONFLICT(location, operation)"
                     " DO UPDATE SET status = excluded.status, remaining = excluded.remaining",
                     Params().Text(location).Int(operation).Int(status).Int(count));
    return Ok(r) ? StoreCode::kOk : Fault(r);
  }

  StoreCode TakeFault(const std::string& location, int operation, int* status) override {
    static const char kFind[] =
        "SELECT id FROM rm_faults WHERE location IN ($1, '*')"
        " AND operation IN ($2::bigint::int4, -1) AND remaining > 0"
        " ORDER BY location = '*', operation = -1 LIMIT 1";
    Params p;
    p.Text(location).Int(operation);
    Result found = Exec(kFind, p);
    if (!Ok(found)) return Fault(found);
    if (found.rows() == 0) return StoreCode::kNotFound;
    Result r = Write("UPDATE rm_faults SET remaining = remaining - 1"
                     " WHERE id = $1 AND remaining > 0 RETURNING status",
                     Params().Int(found.Int(0, 0)));
    if (!Ok(r)) return Fault(r);
    if (r.rows() == 0) return StoreCode::kNotFound;
    *status = static_cast<int>(r.Int(0, 0));
    return StoreCode::kOk;
  }

  std::unique_ptr<LockOwner> NewLockOwner() override {
    return std::make_unique<ServerLockOwner>(s_);
  }

  const std::string& LockFault() const override { return no_fault_; }
  StoreCode AdoptLockFile() override { return StoreCode::kOk; }

  StoreCode PlacesBelow(const std::string& folder, bool once) override {
    Result done = Exec("SELECT value FROM rm_meta WHERE name = 'places'", Params());
    if (!Ok(done)) return Fault(done);
    if (once) return StoreCode::kOk;  // a server store keeps places from its start
    WriteScope scope(this);
    if (scope.code() != StoreCode::kOk) return scope.code();
    const std::string prefix = folder + "/";
    for (const char* table : {"rm_files", "rm_floors", "rm_faults"}) {
      const std::string sql = std::string("UPDATE ") + table +
                              " t SET location = substr(location, $2::bigint::int4)"
                              " WHERE left(location, $2::bigint::int4 - 1) = $1"
                              " AND length(location) >= $2::bigint::int4"
                              " AND NOT EXISTS (SELECT 1 FROM " + table +
                              " u WHERE u.location = substr(t.location, $2::bigint::int4))";
      Result r = Exec(sql.c_str(), Params().Text(prefix).Int(
                                       static_cast<std::int64_t>(prefix.size()) + 1));
      if (!Ok(r)) return Fault(r);
    }
    Result noted = Exec("INSERT INTO rm_meta(name, value) VALUES('places', '1')"
                        " ON CONFLICT(name) DO NOTHING",
                        Params());
    if (!Ok(noted)) return Fault(noted);
    return scope.Commit();
  }

 private:
  // A write that must be whole: its own transaction, or a savepoint inside
  // the caller's transaction. Undone unless committed.
  class WriteScope {
   public:
    explicit WriteScope(PgStore* store) : store_(store), own_(!store->in_transaction_) {
      Result r = store_->Plain(own_ ? "BEGIN" : "SAVEPOINT rm_scope");
      code_ = Ok(r) ? StoreCode::kOk : store_->Fault(r);
      open_ = code_ == StoreCode::kOk;
    }
    ~WriteScope() {
      if (open_) store_->Plain(own_ ? "ROLLBACK" : "ROLLBACK TO rm_scope; RELEASE rm_scope");
    }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
    StoreCode code() const { return code_; }
    StoreCode Commit() {
      Result r = store_->Plain(own_ ? "COMMIT" : "RELEASE rm_scope");
      open_ = false;
      if (!Ok(r)) return store_->Fault(r);
      return StoreCode::kOk;
    }

   private:
    PgStore* store_;
    bool own_;
    bool open_ = false;
    StoreCode code_;
  };

  static bool Ok(const Result& r) {
    const ExecStatusType s = PQresultStatus(r.r);
    return r.r != nullptr && (s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK);
  }
  static bool Changed(const Result& r) {
    const char* n = PQcmdTuples(r.r);
    return n && *n && std::strcmp(n, "0") != 0;
  }

  // What a failed result means.
  StoreCode Fault(const Result& r) {
    // What the server sent last (its farewell, the connection's end) is
    // read before the failure is judged.
    if (!s_->Bad()) PQconsumeInput(s_->conn);
    if (s_->Bad()) return StoreCode::kLost;
    const char* state = r.r ? PQresultErrorField(r.r, PG_DIAG_SQLSTATE) : nullptr;
    const std::string code = state ? state : "";
    if (code == "23505") return StoreCode::kDuplicate;
    if (code == "55P03" || code == "40P01" || code == "40001") return StoreCode::kBusy;
    if (code.rfind("08", 0) == 0 || code == "57P01" || code == "57P02" || code == "57P03") {
      s_->lost = true;
      return StoreCode::kLost;
    }
    return StoreCode::kIoError;
  }

  StoreCode End(const char* sql) {
    Result r = Plain(sql);
    in_transaction_ = false;
    return Ok(r) ? StoreCode::kOk : Fault(r);
  }

  Result Plain(const std::string& sql) {
    if (s_->Bad()) return Result();
    return Result(PQexec(s_->conn, sql.c_str()));
  }

  Result Exec(const char* sql, const Params& p, int result_format = 1) {
    if (s_->Bad()) return Result();
    const std::vector<const char*> values = p.Pointers();
    return Result(PQexecParams(s_->conn, sql, p.count(), nullptr, values.data(), p.lengths(),
                               p.formats(), result_format));
  }

  // A write outside the statements of one file: under a savepoint inside a
  // transaction.
  Result Write(const char* sql, const Params& p) {
    Guard guard(this);
    Result r = Exec(sql, p);
    guard.Done(Ok(r));
    return r;
  }

  // Inside a transaction, a failed write is undone alone.
  class Guard {
   public:
    explicit Guard(PgStore* store) : store_(store), on_(store->in_transaction_) {
      if (on_) store_->Plain("SAVEPOINT rm_write");
    }
    void Done(bool ok) {
      if (on_) store_->Plain(ok ? "RELEASE rm_write" : "ROLLBACK TO rm_write; RELEASE rm_write");
      on_ = false;
    }
    ~Guard() { Done(false); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    PgStore* store_;
    bool on_;
  };

  Result Prepared(const FileEntry& file, Kind kind, int key, const Params& p,
                  bool write = false) {
    if (s_->Bad()) return Result();
    const std::int64_t cache_key = (file.id * kKindCount + kind) * 64 + key;
    auto found = prepared_.find(cache_key);
    if (found == prepared_.end()) {
      const std::string name = "rm_" + std::to_string(cache_key);
      Result made(PQprepare(s_->conn, name.c_str(), Sql(file, kind, key).c_str(), 0, nullptr));
      if (!Ok(made)) return made;
      found = prepared_.emplace(cache_key, name).first;
    }
    const std::vector<const char*> values = p.Pointers();
    if (!write || !in_transaction_)
      return Result(PQexecPrepared(s_->conn, found->second.c_str(), p.count(), values.data(),
                                   p.lengths(), p.formats(), 1));
    return UnderSavepoint(found->second, p);
  }

  // A write inside a transaction: the savepoint, the statement and its
  // release sent at once (one round trip); a refused statement is then
  // undone alone.
  Result UnderSavepoint(const std::string& name, const Params& p) {
    PGconn* c = s_->conn;
    const std::vector<const char*> values = p.Pointers();
    if (PQenterPipelineMode(c) != 1) return Result();
    const bool sent =
        PQsendQueryParams(c, "SAVEPOINT rm_write", 0, nullptr, nullptr, nullptr, nullptr, 0) ==
            1 &&
        PQsendQueryPrepared(c, name.c_str(), p.count(), values.data(), p.lengths(), p.formats(),
                            1) == 1 &&
        PQsendQueryParams(c, "RELEASE rm_write", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
        PQpipelineSync(c) == 1;
    Result statement, first_error;
    bool savepoint = false;
    for (int query = 0; sent && query < 3 && !s_->Bad(); ++query) {
      while (PGresult* r = PQgetResult(c)) {
        const ExecStatusType status = PQresultStatus(r);
        if (query == 0) savepoint = status == PGRES_COMMAND_OK;
        if (query == 1 && !statement.r) {
          statement = Result(r);
        } else if (!first_error.r &&
                   (status == PGRES_FATAL_ERROR || status == PGRES_NONFATAL_ERROR)) {
          first_error = Result(r);
        } else {
          PQclear(r);
        }
      }
    }
    if (sent && !s_->Bad()) PQclear(PQgetResult(c));  // the pipeline's sync
    // A pipeline that cannot be left is a connection that cannot be used.
    if (PQexitPipelineMode(c) != 1) s_->lost = true;
    if (!statement.r) return first_error;  // it says why, the server's going among others
    if (savepoint && !Ok(statement) && !s_->Bad())
      Result undone = Plain("ROLLBACK TO rm_write; RELEASE rm_write");
    return statement;
  }

  static std::string Sql(const FileEntry& file, Kind kind, int key) {
    const FileLayout& layout = file.layout;
    const std::string t = TableName(file.id);
    const std::string k = KeyColumn(key);
    const std::size_t keys = layout.keys.size();
    const bool duplicates = key < static_cast<int>(keys) && layout.keys[key].duplicates;
    const std::string o = duplicates ? OrderColumn(key) : "pos";
    const std::string select = "SELECT pos, ver, data, " + o + " FROM " + t + " ";
    const std::string up = " ORDER BY " + k + ", " + o + " LIMIT 1";
    const std::string down = " ORDER BY " + k + " DESC, " + o + " DESC LIMIT 1";
    const std::string order = "nextval('" + OrderSequence(file.id) + "')";
    switch (kind) {
      case kInsertRecord: {
        std::string columns = "ver, data";
        std::string values = "1, $1";
        for (std::size_t i = 0; i < keys; ++i) {
          const int n = static_cast<int>(i);
          columns += ", " + KeyColumn(n);
          values += ", $" + std::to_string(i + 2);
          if (layout.keys[i].duplicates) {
            columns += ", " + OrderColumn(n);
            values += ", " + order;
          }
        }
        // key: 0, or one above the key with duplicates whose order the
        // insert gives back as well.
        return "INSERT INTO " + t + "(" + columns + ") VALUES(" + values + ") RETURNING pos" +
               (key > 0 ? ", " + OrderColumn(key - 1) : "");
      }
      case kInsertAt:
        return InsertAtSql(file.id, layout, "$");
      case kUpdateRecord: {
        std::string sets = "ver = ver + 1, data = $1";
        for (std::size_t i = 0; i < keys; ++i) {
          const int n = static_cast<int>(i);
          const std::string value = "$" + std::to_string(i + 4);
          sets += ", " + KeyColumn(n) + " = " + value;
          if (layout.keys[i].duplicates)
            sets += ", " + OrderColumn(n) + " = CASE WHEN " + KeyColumn(n) + " = " + value +
                    " THEN " + OrderColumn(n) + " ELSE " + order + " END";
        }
        return "UPDATE " + t + " SET " + sets + " WHERE pos = $2 AND ver = $3";
      }
      case kDeleteRecord:
        return "DELETE FROM " + t + " WHERE pos = $1 AND ver = $2";
      case kFetchRecord:
        return "SELECT ver, data FROM " + t + " WHERE pos = $1";
      case kOrderOf:
        return "SELECT " + o + " FROM " + t + " WHERE pos = $1";
      case kCountRecords:
        return "SELECT count(*) FROM " + t;
      case kSeekEqual:
        return select + "WHERE " + k + " = $1" + up;
      case kSeekGreater:
        return select + "WHERE " + k + " > $1" + up;
      case kSeekGreaterOrEqual:
        return select + "WHERE " + k + " >= $1" + up;
      case kSeekLess:
        return select + "WHERE " + k + " < $1" + down;
      case kSeekLessOrEqual:
        return select + "WHERE " + k + " <= $1" + down;
      case kSeekFirst:
        return select + up;
      case kSeekLast:
        return select + down;
      case kSeekNext:
        return select + "WHERE (" + k + ", " + o + ") > ($1, $2)" + up;
      case kSeekPrevious:
        return select + "WHERE (" + k + ", " + o + ") < ($1, $2)" + down;
      case kKindCount:
        break;
    }
    return {};
  }

  // Removes the file's table and entry, keeping the highest position it
  // handed out as the floor of its location.
  StoreCode RemoveFile(const FileEntry& file) {
    const std::string sequence = PositionSequence(file.id);
    Result last = Exec(("SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END"
                        " FROM " + sequence).c_str(),
                       Params());
    if (!Ok(last) || last.rows() != 1) return Fault(last);
    Result saved = Exec("INSERT INTO rm_floors(location, floor) VALUES($1, $2)"
                        " ON CONFLICT(location)"
                        " DO UPDATE SET floor = greatest(rm_floors.floor, excluded.floor)",
                        Params().Text(file.location).Int(last.Int(0, 0)));
    if (!Ok(saved)) return Fault(saved);
    Result dropped = Plain("DROP TABLE " + TableName(file.id) + "; DROP SEQUENCE " + sequence +
                           "; DROP SEQUENCE " + OrderSequence(file.id) + ";");
    if (!Ok(dropped)) return Fault(dropped);
    Result removed = Exec("DELETE FROM rm_files WHERE id = $1", Params().Int(file.id));
    return Ok(removed) ? StoreCode::kOk : Fault(removed);
  }

  std::shared_ptr<Session> s_;
  bool in_transaction_ = false;
  std::unordered_map<std::int64_t, std::string> prepared_;
  std::string no_fault_;
};

}  // namespace

bool IsServerConnection(const std::string& store) {
  return store.rfind("postgresql://", 0) == 0 || store.rfind("postgres://", 0) == 0 ||
         store.find('=') != std::string::npos;
}

std::unique_ptr<Store> OpenServerStore(const StoreOptions& options, StoreCode* code,
                                       std::string* why) {
  auto session = std::make_shared<Session>();
  // Bad settings and a server that cannot be reached both fail here.
  session->conn = PQconnectdb(options.server.c_str());
  if (session->conn == nullptr || PQstatus(session->conn) != CONNECTION_OK) {
    *why = session->conn ? PQerrorMessage(session->conn) : "out of memory";
    while (!why->empty() && (why->back() == '\n' || why->back() == ' ')) why->pop_back();
    // Parameters libpq cannot read are a fault of the settings; any other
    // failure is the server's or the network's.
    PQconninfoOption* parsed = PQconninfoParse(options.server.c_str(), nullptr);
    *code = parsed ? StoreCode::kLost : StoreCode::kIoError;
    PQconninfoFree(parsed);
    return nullptr;
  }
  auto store = std::make_unique<PgStore>(session);
  // Notices (such as "relation already exists, skipping") are not for
  // the screen.
  PQsetNoticeProcessor(session->conn, [](void*, const char*) {}, nullptr);
  *code = store->Prepare(options.create_missing, options.busy_timeout_ms);
  if (*code != StoreCode::kOk) {
    why->clear();
    return nullptr;
  }
  return store;
}

}  // namespace recman
