#include "formslib/record_layer.h"

#include <algorithm>

#include "frame/common_functions.h"
#include "frame/file_paths.h"
#include "recman/stat_buffer.h"
#include "recman/status_codes.h"
#include "records/record_fields.h"
#include "runtime/rt.h"
#include "runtime/rt_error.h"
#include "screenlib/message_box.h"

namespace forms {
namespace {

namespace op = recman::op;

constexpr size_t kKeyWidth = 64;
constexpr int kSubscriptOutOfRange = 9;

size_t Slot(int file) {
  if (file < 1 || file > kLastRmFile) rt::RaiseRuntimeError(kSubscriptOutOfRange);
  return static_cast<size_t>(file);
}

int16_t Call(int operation, std::string& key, int16_t key_number, std::string& data, int file) {
  int16_t status = 0;
  int16_t file_state = 1;
  RtRecordCall(static_cast<int16_t>(operation), status, key, key_number, data,
               static_cast<int16_t>(file), file_state);
  return status;
}

int16_t LockedOp(int operation, int16_t lock) { return static_cast<int16_t>(operation + 100 * lock); }

size_t RecordLength(const FormsCommon& area, size_t slot) {
  return static_cast<size_t>(std::max<int16_t>(area.RmRecLen[slot], 0));
}

// The slot's record buffer as blanks of the file's record length, in the
// buffer it already has.
void BlankRecord(FormsCommon& area, size_t slot) { area.RmData[slot].assign(RecordLength(area, slot), ' '); }

// A read that positions without a key of its own: first, last and next
// leave "" behind when nothing is read.
void ReadInto(FormsCommon& area, size_t slot, int operation, std::string& key, int16_t& status) {
  BlankRecord(area, slot);
  status = Call(operation, key, area.RmKeyNum[slot], area.RmData[slot], static_cast<int>(slot));
}

void ClearSlot(FormsCommon& area, size_t slot) {
  area.RmRecLen[slot] = 0;
  area.RmOpenFlag[slot] = 0;
  area.RmKeyNum[slot] = 0;
  area.RmKey[slot].clear();
  area.RmData[slot].clear();
}

// Which failures of an open show the record manager's box.
enum class OpenBox { kAlways, kNever, kUnlessInUse };

void OpenFile(FormsCommon& area, int file, int16_t open_mode, const std::string& name,
              const std::string& owner, OpenBox box, int16_t& status) {
  const size_t slot = Slot(file);
  std::string directory;
  std::string owner_buffer = owner;
  frame::BuildFilePath(name, static_cast<int16_t>(file), directory, owner_buffer);
  std::string key = (directory.empty() ? "" : directory + "\\") + name + std::string(1, '\0');
  status = Call(op::kOpen, key, open_mode, owner_buffer, file);
  if (status != 0) {
    if (box == OpenBox::kAlways || (box == OpenBox::kUnlessInUse && status != recman::status::kFileInUse))
      screen::ErrorBox("Unable to open Btrieve file:~~  " + name + "~~  Btrieve error number" +
                       frame::NumberText(status) + "~");
    return;
  }
  std::string stat(recman::kStatBufferLength, ' ');
  std::string stat_key = std::string(65, ' ') + std::string(1, '\0');
  status = Call(op::kStat, stat_key, 0, stat, file);
  if (status != 0) return;
  area.RmRecLen[slot] = records::GetInt16(stat, 1);
  area.RmOpenFlag[slot] = -1;
  area.RmKey[slot].clear();
  area.RmData[slot].clear();
  area.RmKeyNum[slot] = 0;
}

}  // namespace

void RmOpen(FormsCommon& area, int file, int16_t open_mode, const std::string& name,
            const std::string& owner, int16_t& status) {
  OpenFile(area, file, open_mode, name, owner, OpenBox::kAlways, status);
}

void RmOpenQuietly(FormsCommon& area, int file, int16_t open_mode, const std::string& name,
                   const std::string& owner, int16_t& status) {
  OpenFile(area, file, open_mode, name, owner, OpenBox::kNever, status);
}

void RmOpenAlone(FormsCommon& area, int file, const std::string& name, int16_t& status) {
  OpenFile(area, file, recman::kOpenExclusive, name, "", OpenBox::kUnlessInUse, status);
}

void RmClose(FormsCommon& area, int file, int16_t& status) {
  const size_t slot = Slot(file);
  area.RmKey[slot] = std::string(kKeyWidth, ' ');
  area.RmData[slot] = std::string(128, ' ');
  status = Call(op::kClose, area.RmKey[slot], area.RmKeyNum[slot], area.RmData[slot], file);
  ClearSlot(area, slot);
}

void RmCloseAll(FormsCommon& area) {
  for (int file = 1; file <= kLastRmFile; ++file) {
    int16_t ignored = 0;
    if (area.RmOpenFlag[static_cast<size_t>(file)] != 0) RmClose(area, file, ignored);
  }
}

void RmInsert(FormsCommon& area, int file, int16_t& status) {
  const size_t slot = Slot(file);
  area.RmKey[slot] = std::string(kKeyWidth, ' ');
  status = Call(op::kInsert, area.RmKey[slot], area.RmKeyNum[slot], area.RmData[slot], file);
}

void RmUpdate(FormsCommon& area, int file, int16_t& status) {
  const size_t slot = Slot(file);
  std::string key(kKeyWidth, ' ');
  status = Call(op::kUpdate, key, area.RmKeyNum[slot], area.RmData[slot], file);
}

void RmDelete(FormsCommon& area, int file, int16_t& status) {
  const size_t slot = Slot(file);
  BlankRecord(area, slot);
  status = Call(op::kDelete, area.RmKey[slot], area.RmKeyNum[slot], area.RmData[slot], file);
  area.RmData[slot].clear();
}

void RmGetEqual(FormsCommon& area, int file, const std::string& key, int16_t lock, int16_t& status) {
  const size_t slot = Slot(file);
  area.RmKey[slot] = key;
  ReadInto(area, slot, LockedOp(op::kGetEqual, lock), area.RmKey[slot], status);
}

void RmGetGreaterOrEqual(FormsCommon& area, int file, const std::string& key, int16_t lock,
                         int16_t& status) {
  const size_t slot = Slot(file);
  area.RmKey[slot] = key;
  ReadInto(area, slot, LockedOp(op::kGetGreaterOrEqual, lock), area.RmKey[slot], status);
}

void RmGetNext(FormsCommon& area, int file, int16_t lock, int16_t& status) {
  const size_t slot = Slot(file);
  ReadInto(area, slot, LockedOp(op::kGetNext, lock), area.RmKey[slot], status);
  if (status != 0) area.RmData[slot].clear();
}

void RmGetFirst(FormsCommon& area, int file, int16_t lock, int16_t& status) {
  const size_t slot = Slot(file);
  area.RmKey[slot] = std::string(kKeyWidth, ' ');
  ReadInto(area, slot, LockedOp(op::kGetFirst, lock), area.RmKey[slot], status);
  if (status != 0) area.RmData[slot].clear();
}

void RmGetLast(FormsCommon& area, int file, int16_t lock, int16_t& status) {
  const size_t slot = Slot(file);
  area.RmKey[slot] = std::string(kKeyWidth, ' ');
  ReadInto(area, slot, LockedOp(op::kGetLast, lock), area.RmKey[slot], status);
  if (status != 0) area.RmData[slot].clear();
}

void RmGetPosition(FormsCommon& area, int file, std::string& position, int16_t& status) {
  const size_t slot = Slot(file);
  position = std::string(std::max<size_t>(4, RecordLength(area, slot)), ' ');
  status = Call(op::kGetPosition, area.RmKey[slot], area.RmKeyNum[slot], position, file);
  position.resize(4, ' ');
}

void RmGetDirect(FormsCommon& area, int file, const std::string& position, int16_t lock,
                 int16_t& status) {
  const size_t slot = Slot(file);
  area.RmKey[slot] = std::string(kKeyWidth, ' ');
  std::string data = position.substr(0, 4);
  data.resize(std::max<size_t>(data.size(), RecordLength(area, slot)), ' ');
  area.RmData[slot] = data;
  status = Call(LockedOp(op::kGetDirect, lock), area.RmKey[slot], area.RmKeyNum[slot],
                area.RmData[slot], file);
}

void RmUnlock(FormsCommon& area, int file, int16_t& status) {
  const size_t slot = Slot(file);
  BlankRecord(area, slot);
  status = Call(op::kUnlock, area.RmKey[slot], 1, area.RmData[slot], file);
}

namespace {

int16_t TransactionCall(int operation) {
  std::string key(kKeyWidth, ' ');
  std::string data;
  return Call(operation, key, 0, data, 0);
}

}  // namespace

void RmBeginTransaction(FormsCommon&, int16_t& status) { status = TransactionCall(op::kBeginTransaction); }
void RmEndTransaction(FormsCommon&, int16_t& status) { status = TransactionCall(op::kEndTransaction); }
void RmAbortTransaction(FormsCommon&, int16_t& status) { status = TransactionCall(op::kAbortTransaction); }

void RmSetKey(FormsCommon& area, int file, int16_t key_number) {
  area.RmKeyNum[Slot(file)] = key_number;
}

}  // namespace forms
