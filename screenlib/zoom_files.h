// The zoom window's record-manager calls on its one file number. Every
// call goes through RtRecordCall with the walk's key number and a file
// state of 1; a read uses a data buffer of the file's record length.
#pragma once

#include <cstdint>
#include <string>

namespace screen {

// The file number of the zoom window's files: outside the file table's
// numbers 0-40, so a zoom never disturbs a file the program has open. The
// definition file and the data file take it in turn.
inline constexpr int16_t kZoomFileNumber = 45;

// What the window knows of the file open under its number.
struct ZoomFile {
  int16_t number = kZoomFileNumber;
  int record_length = 0;
  int16_t key_number = 0;
  std::string data;  // the last record read (empty after a failed read)
  std::string full_path;  // directory + "\" + name, for the open message
};

// Opens `name` (a bare file name) read-only or in `open_mode`, in the
// directory the file-path rules give, and takes its record length from a
// stat (1008 for a name ending in ".ZDF"). A name with a path separator,
// a drive or ".." is refused with status 12 and not opened. On failure the
// message box "Unable to open Btrieve file:..." is shown.
void ZoomRmOpen(ZoomFile& file, int16_t open_mode, const std::string& name, const std::string& owner,
                int16_t& status);
// ZoomRmOpen read-only with an empty owner.
void ZoomRmOpenDataFile(ZoomFile& file, const std::string& name, int16_t& status);
void ZoomRmClose(ZoomFile& file, int16_t& status);
void ZoomRmCloseFile(ZoomFile& file);
void ZoomRmGetEqual(ZoomFile& file, const std::string& key, int16_t& status);
void ZoomRmGetGreaterOrEqual(ZoomFile& file, const std::string& key, int16_t& status);
void ZoomRmGetLessOrEqual(ZoomFile& file, const std::string& key, int16_t& status);
void ZoomRmGetFirst(ZoomFile& file, int16_t& status);
void ZoomRmGetLast(ZoomFile& file, int16_t& status);
void ZoomRmGetNext(ZoomFile& file, int16_t& status);
void ZoomRmGetPrevious(ZoomFile& file, int16_t& status);
// Reads the record at the 4-byte position.
void ZoomRmGetDirect(ZoomFile& file, const std::string& position, int16_t& status);
// The 4-byte position of the current record; file.data keeps the record.
void ZoomRmGetPosition(ZoomFile& file, std::string& position, int16_t& status);

}  // namespace screen
