/*
 * Runs one Btrieve file at a time for the zoom window, from open through keyed, stepped and direct
 * reads to close. ZoomRmOpen sets the path and record length in the ZoomFile, and the reads size
 * their buffer from that length, so an open has to come first. Next and previous go on from the
 * record manager's current record, which an earlier read must have set.
 */
#include "screenlib/zoom_files.h"

#include <algorithm>
#include <cctype>

#include "frame/file_paths.h"
#include "recman/stat_buffer.h"
#include "recman/status_codes.h"
#include "runtime/rt.h"
#include "screenlib/message_box.h"
#include "screenlib/zoom_definition.h"

namespace screen {

namespace {

constexpr std::size_t kNoKeyLength = 64;

void Call(ZoomFile& file, int16_t op, std::string& key, int16_t key_number, std::string& data,
          int16_t& status) {
  int16_t state = 1;
  RtRecordCall(op, status, key, key_number, data, file.number, state);
}

// The key is taken by value because Call needs a string it may write to, while the callers hold
// theirs as const.
void Read(ZoomFile& file, int16_t op, std::string key, int16_t& status) {
  file.data.assign(static_cast<std::size_t>(std::max(file.record_length, 0)), ' ');
  Call(file, op, key, file.key_number, file.data, status);
  if (status != recman::status::kOk) file.data.clear();
}

bool EndsWithZdf(const std::string& name) {
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper.ends_with(".ZDF");
}

void ShowOpenFailure(const ZoomFile& file, int16_t status) {
  ErrorBox("Unable to open Btrieve file:~~  " + file.full_path + "~~  Btrieve error number" + " " +
           std::to_string(status) + "~");
}

}  // namespace

void ZoomRmOpen(ZoomFile& file, int16_t open_mode, const std::string& name, const std::string& owner,
                int16_t& status) {
  std::string directory;
  std::string owner_text = owner;
  // The path is built before the name is checked, so the failure message can show it for a refused
  // name too.
  frame::BuildFilePath(name, file.number, directory, owner_text);
  file.full_path = directory + "\\" + name;
  file.record_length = 0;
  file.key_number = 0;
  if (!IsPlainFileName(name)) {
    status = recman::status::kFileNotFound;
    ShowOpenFailure(file, status);
    return;
  }
  // The path ends in an explicit zero byte, added as a counted string because appending the
  // literal "\0" would add nothing.
  std::string path = file.full_path + std::string(1, '\0');
  // For an open, the key number argument carries the open mode and the data buffer the owner.
  Call(file, recman::op::kOpen, path, open_mode, owner_text, status);
  if (status != recman::status::kOk) {
    ShowOpenFailure(file, status);
    return;
  }
  std::string stat(recman::kStatBufferLength, ' ');
  std::string key = std::string(65, ' ') + std::string(1, '\0');
  // The stat has its own status: if it fails, the open still counts as done and the record length
  // stays 0.
  int16_t stat_status = 0;
  Call(file, recman::op::kStat, key, 0, stat, stat_status);
  // The length is stored low byte first: bytes F0h 03h give 240 + 3 * 256 = 1008. The unsigned
  // casts keep F0h from becoming negative.
  if (stat_status == 0 && stat.size() >= 2)
    file.record_length = static_cast<unsigned char>(stat[0]) | (static_cast<unsigned char>(stat[1]) << 8);
  if (EndsWithZdf(name)) file.record_length = kZoomRecordLength;
}

void ZoomRmOpenDataFile(ZoomFile& file, const std::string& name, int16_t& status) {
  ZoomRmOpen(file, recman::kOpenReadOnly, name, "", status);
}

// Resets the key number whatever the status, so a caller sets it again after the next open.
void ZoomRmClose(ZoomFile& file, int16_t& status) {
  std::string key(kNoKeyLength, ' ');
  std::string data;
  Call(file, recman::op::kClose, key, file.key_number, data, status);
  file.record_length = 0;
  file.key_number = 0;
  file.data.clear();
}

void ZoomRmCloseFile(ZoomFile& file) {
  int16_t status = 0;
  ZoomRmClose(file, status);
}

void ZoomRmGetEqual(ZoomFile& file, const std::string& key, int16_t& status) {
  Read(file, recman::op::kGetEqual, key, status);
}

void ZoomRmGetGreaterOrEqual(ZoomFile& file, const std::string& key, int16_t& status) {
  Read(file, recman::op::kGetGreaterOrEqual, key, status);
}

void ZoomRmGetLessOrEqual(ZoomFile& file, const std::string& key, int16_t& status) {
  Read(file, recman::op::kGetLessOrEqual, key, status);
}

void ZoomRmGetFirst(ZoomFile& file, int16_t& status) {
  Read(file, recman::op::kGetFirst, std::string(kNoKeyLength, ' '), status);
}

void ZoomRmGetLast(ZoomFile& file, int16_t& status) {
  Read(file, recman::op::kGetLast, std::string(kNoKeyLength, ' '), status);
}

void ZoomRmGetNext(ZoomFile& file, int16_t& status) {
  Read(file, recman::op::kGetNext, std::string(kNoKeyLength, ' '), status);
}

void ZoomRmGetPrevious(ZoomFile& file, int16_t& status) {
  Read(file, recman::op::kGetPrevious, std::string(kNoKeyLength, ' '), status);
}

void ZoomRmGetDirect(ZoomFile& file, const std::string& position, int16_t& status) {
  // The position goes in through the first four bytes of the buffer that also receives the record,
  // hence at least 4 bytes even when the record length is 0.
  file.data = position.substr(0, 4);
  file.data.resize(static_cast<std::size_t>(std::max(file.record_length, 4)), ' ');
  std::string key(kNoKeyLength, ' ');
  Call(file, recman::op::kGetDirect, key, file.key_number, file.data, status);
  if (status != recman::status::kOk) file.data.clear();
}

void ZoomRmGetPosition(ZoomFile& file, std::string& position, int16_t& status) {
  std::string data(static_cast<std::size_t>(std::max(file.record_length, 4)), ' ');
  std::string key(kNoKeyLength, ' ');
  Call(file, recman::op::kGetPosition, key, file.key_number, data, status);
  position = data.substr(0, 4);
}

}  // namespace screen
