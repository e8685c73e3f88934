// Local random-access files: fixed-length records by number (from 1) under
// a file number, as a DOS program opens them. Reading past the end gives
// blanks, writing past the end extends, opening never truncates. Failures
// come back as the run-time error numbers a DOS program would see.
#pragma once

#include <map>
#include <string>

namespace rt {

enum RtErrorNumber {
  kErrNone = 0,
  kErrOverflow = 6,
  kErrSubscript = 9,
  kErrBadRecordNumber = 63,
  kErrBadFileNumber = 52,
  kErrFileNotFound = 53,
  kErrFileAlreadyOpen = 55,
  kErrDiskFull = 61,
  kErrPermission = 75,
  kErrPathNotFound = 76,
  kErrDeviceIo = 57,
  kErrDeviceFault = 25,
  kErrDeviceUnavailable = 68,
};

class RandomFiles {
 public:
  RandomFiles() = default;
  ~RandomFiles();
  RandomFiles(const RandomFiles&) = delete;
  RandomFiles& operator=(const RandomFiles&) = delete;

  // Opens (creating when missing) host_path under file_number with records
  // of record_length bytes. dos_path is kept for the session image. A
  // symlink is never followed. A file made here for a `private_file` (one
  // of a user's own) is readable by its owner only (0600), whatever the
  // umask; others are 0644 less the umask.
  int Open(int file_number, const std::string& host_path, const std::string& dos_path,
           int record_length, bool private_file = false);
  // Reads record record_number (from 1) into buffer, record_length bytes;
  // blanks past the end of the file.
  int Get(int file_number, long record_number, std::string& buffer);
  // Writes the first record_length bytes of buffer (blank-padded) as
  // record record_number.
  int Put(int file_number, long record_number, const std::string& buffer);
  int Close(int file_number);
  void CloseAll();
  // Number of whole records in the file (LOF / record length).
  int RecordCount(int file_number, long& count);
  bool IsOpen(int file_number) const { return files_.count(file_number) > 0; }
  int RecordLength(int file_number) const;

  struct OpenFile {
    int fd = -1;
    std::string host_path;
    std::string dos_path;
    int record_length = 0;
  };
  const std::map<int, OpenFile>& files() const { return files_; }

 private:
  std::map<int, OpenFile> files_;
};

// The errno of a failed file operation as a run-time error number.
int ErrorNumberFromErrno(int err);

// Opens host_path with `flags` the one way the run-time opens a file for a
// program: a final symlink is never followed, the open never blocks (a
// FIFO or device in the file's place), and only a regular file is kept
// (else -1 with errno EPERM, which is error 75); the descriptor blocks as
// usual afterwards and is closed at exec. O_TRUNC empties the file only
// once it is known to be one. A file made by the call gets `private_file`
// ? 0600 : 0666 less the umask, and 0600 exactly when private. Returns the
// descriptor, or -1 with errno set.
int OpenHostFile(const std::string& host_path, int flags, bool private_file);

}  // namespace rt
