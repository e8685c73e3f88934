// The inside of RecordManager, shared by the files that implement its
// operation families (file_calls.cpp, read_calls.cpp, write_calls.cpp).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "recman/open_file.h"
#include "recman/record_manager.h"
#include "recman/store.h"

namespace recman {

struct RecordManager::Impl {
  StoreOptions options;
  LocationResolver resolver;
  std::unique_ptr<Store> store;  // null when the store could not be opened
  std::string store_fault;       // why it could not
  bool server_unreachable = false;  // because its server cannot be reached
  std::map<int, OpenFile> files;
  // Handles closed inside a transaction that wrote records: their locks
  // hold those records until the transaction ends.
  std::vector<std::unique_ptr<LockOwner>> closed_in_transaction;
  bool in_transaction = false;
  std::string directory;
  // The installation folder when the store lies inside it ("" otherwise):
  // locations below it are kept as places (the rest of the path).
  std::string home;
  // The lock another user held that the present call was refused, and the
  // one behind the last call that gave 84 or 85 (none when that call met
  // no lock: a store kept busy by another writer).
  std::optional<LockSpot> refused_now;
  std::optional<LockSpot> refused;
  // The record a get reads into: its data keeps the room of the record
  // that was current before, which the store fills with the next one.
  StoredRecord scratch;

  int Dispatch(int operation, std::string& key_buffer, int key_number, std::string& data_buffer,
               int file_number);
  std::optional<int> InjectedFault(int base_operation, const std::string& key_buffer,
                                   int file_number);

  // The store's name for a location: its place below home, or itself.
  std::string Key(const std::string& location) const;
  // The location a path text names, as Key gives it, or nullopt.
  std::optional<std::string> Locate(const std::string& path_text) const;
  // Finds the file at location for an administrative change: 12 when there
  // is none, 51 when it has an owner name and owner_name is not it.
  int FindOwned(const std::string& location, std::string_view owner_name, FileEntry* entry);
  // Status of a store result that is not kOk.
  static int StatusOf(StoreCode code);

  // file_calls.cpp
  int Open(const std::string& key_buffer, int mode, const std::string& data_buffer,
           int file_number);
  int Close(int file_number);
  // Finds the file at location and marks it open for f (its file and locks
  // set): 12 when there is none, 85 when the mark is refused.
  int FindAndMark(const std::string& location, bool exclusive, OpenFile* f);
  int Create(const std::string& key_buffer, int key_number, const std::string& data_buffer);
  int Stat(OpenFile& f, std::string& data_buffer);
  int SetDirectory(const std::string& key_buffer);
  int BeginTransaction();
  int EndTransaction(bool commit);
  // A lock owner of the store whose refusals are noted in refused_now.
  std::unique_ptr<LockOwner> NewLockOwner();
  // 85 while another handle has the file open (probe then holds it shut).
  int ShutOthersOut(std::int64_t file_id, std::unique_ptr<LockOwner>* probe);

  // read_calls.cpp
  int Get(OpenFile& f, int operation, int lock_bias, std::string& key_buffer, int key_number,
          std::string& data_buffer);
  int GetPosition(OpenFile& f, std::string& data_buffer);
  int GetDirect(OpenFile& f, int lock_bias, std::string& key_buffer, int key_number,
                std::string& data_buffer);
  int Unlock(OpenFile& f);
  // The current record's place among the records of its value of key (a
  // key with duplicates), or nullopt when it is not known (the record is
  // gone).
  std::optional<std::int64_t> OrderOnKey(const OpenFile& f, int key);
  // Looks up the current record's place on its key path when it has
  // duplicates and the place is not known.
  void NoteOrder(OpenFile& f);
  LockResult TakeSingleLock(OpenFile& f, std::uint32_t position, bool wait);
  void ReleaseSingleLock(OpenFile& f);

  // write_calls.cpp
  int Insert(OpenFile& f, std::string& key_buffer, int key_number,
             const std::string& data_buffer);
  int Update(OpenFile& f, std::string& key_buffer, int key_number,
             const std::string& data_buffer);
  int Delete(OpenFile& f);
  void FinishWrite(OpenFile& f, std::uint32_t position);
};

// Makes record the handle's current record on key path key.
// Takes the record's data (leaving it the former current data).
void SetCurrent(OpenFile& f, int key, StoredRecord& record);

// The key buffer after a get or insert: the current record's key on the
// key path, blank-filled to the buffer's former length.
void ReturnKey(const OpenFile& f, std::string& key_buffer);

}  // namespace recman
