#include "screenlib/zoom_files.h"

#include <algorithm>
#include <cctype>

#include "frame/file_paths.h"
#include "runtime/rt.h"
#include "screenlib/message_box.h"
#include "screenlib/zoom_definition.h"

namespace {

constexpr int16_t kOpOpen = 0;
constexpr int16_t kOpClose = 1;
constexpr int16_t kOpGetEqual = 5;
constexpr int16_t kOpGetNext = 6;
constexpr int16_t kOpGetPrevious = 7;
constexpr int16_t kOpGetGreaterOrEqual = 9;
constexpr int16_t kOpGetLessOrEqual = 11;
constexpr int16_t kOpGetFirst = 12;
constexpr int16_t kOpGetLast = 13;
constexpr int16_t kOpStat = 15;
constexpr int16_t kOpGetPosition = 22;
constexpr int16_t kOpGetDirect = 23;
// The record manager's status for a path that names no file.
constexpr int16_t kStatusBadPath = 12;
constexpr std::size_t kStatBufferLength = 400;
constexpr std::size_t kNoKeyLength = 64;

void Call(ZoomFile& file, int16_t op, std::string& key, int16_t key_number, std::string& data,
          int16_t& status) {
  int16_t state = 1;
  RtRecordCall(op, status, key, key_number, data, file.number, state);
}

void Read(ZoomFile& file, int16_t op, std::string key, int16_t& status) {
  file.data.assign(static_cast<std::size_t>(std::max(file.record_length, 0)), ' ');
  Call(file, op, key, file.key_number, file.data, status);
  if (status != 0) file.data.clear();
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
  frame::BuildFilePath(name, file.number, directory, owner_text);
  file.full_path = directory + "\\" + name;
  file.record_length = 0;
  file.key_number = 0;
  if (!IsPlainFileName(name)) {
    status = kStatusBadPath;
    ShowOpenFailure(file, status);
    return;
  }
  std::string path = file.full_path + std::string(1, '\0');
  Call(file, kOpOpen, path, open_mode, owner_text, status);
  if (status != 0) {
    ShowOpenFailure(file, status);
    return;
  }
  std::string stat(kStatBufferLength, ' ');
  std::string key = std::string(65, ' ') + std::string(1, '\0');
  int16_t stat_status = 0;
  Call(file, kOpStat, key, 0, stat, stat_status);
  if (stat_status == 0 && stat.size() >= 2)
    file.record_length = static_cast<unsigned char>(stat[0]) | (static_cast<unsigned char>(stat[1]) << 8);
  if (EndsWithZdf(name)) file.record_length = kZoomRecordLength;
}

void ZoomRmOpenDataFile(ZoomFile& file, const std::string& name, int16_t& status) {
  ZoomRmOpen(file, -2, name, "", status);
}

void ZoomRmClose(ZoomFile& file, int16_t& status) {
  std::string key(kNoKeyLength, ' ');
  std::string data;
  Call(file, kOpClose, key, file.key_number, data, status);
  file.record_length = 0;
  file.key_number = 0;
  file.data.clear();
}

void ZoomRmCloseFile(ZoomFile& file) {
  int16_t status = 0;
  ZoomRmClose(file, status);
}

void ZoomRmGetEqual(ZoomFile& file, const std::string& key, int16_t& status) {
  Read(file, kOpGetEqual, key, status);
}

void ZoomRmGetGreaterOrEqual(ZoomFile& file, const std::string& key, int16_t& status) {
  Read(file, kOpGetGreaterOrEqual, key, status);
}

void ZoomRmGetLessOrEqual(ZoomFile& file, const std::string& key, int16_t& status) {
  Read(file, kOpGetLessOrEqual, key, status);
}

void ZoomRmGetFirst(ZoomFile& file, int16_t& status) {
  Read(file, kOpGetFirst, std::string(kNoKeyLength, ' '), status);
}

void ZoomRmGetLast(ZoomFile& file, int16_t& status) {
  Read(file, kOpGetLast, std::string(kNoKeyLength, ' '), status);
}

void ZoomRmGetNext(ZoomFile& file, int16_t& status) {
  Read(file, kOpGetNext, std::string(kNoKeyLength, ' '), status);
}

void ZoomRmGetPrevious(ZoomFile& file, int16_t& status) {
  Read(file, kOpGetPrevious, std::string(kNoKeyLength, ' '), status);
}

void ZoomRmGetDirect(ZoomFile& file, const std::string& position, int16_t& status) {
  file.data = position.substr(0, 4);
  file.data.resize(static_cast<std::size_t>(std::max(file.record_length, 4)), ' ');
  std::string key(kNoKeyLength, ' ');
  Call(file, kOpGetDirect, key, file.key_number, file.data, status);
  if (status != 0) file.data.clear();
}

void ZoomRmGetPosition(ZoomFile& file, std::string& position, int16_t& status) {
  std::string data(static_cast<std::size_t>(std::max(file.record_length, 4)), ' ');
  std::string key(kNoKeyLength, ' ');
  Call(file, kOpGetPosition, key, file.key_number, data, status);
  position = data.substr(0, 4);
}
