// The print runs' one sequential output channel: the printer port (through
// the run-time's printer service, which sends it where the settings say:
// a file of the spool folder, a device file or the spooler), SCREEN.TMP,
// <name>.OUT or <name>.TXT. Every call gives 0 or the run-time
// error number a DOS program would see (76 path not found, 75 permission,
// 57 device I/O, 64 bad file name), which the runs' error traps handle.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "formslib/forms_area.h"

namespace printrun {

inline constexpr int kPrinter = 1;
inline constexpr int kScreen = 2;
inline constexpr int kDisk = 3;
inline constexpr int kDesktop = 4;

inline constexpr int kErrBadFileName = 64;
inline constexpr const char* kScreenFileName = "SCREEN.TMP";

// True for a disk or desktop-publishing file name: 1-8 letters, digits or
// "-". Checked here again, before any path is built from it.
bool IsOutputFileName(const std::string& name);

// The DOS path of the output file of device 2, 3 or 4: "SCREEN.TMP" in
// the folder of PrintListPath, the user's own work folder (device 2, whose
// OutputFile must be exactly that name); OutputDir + OutputFile + ".OUT"
// or ".TXT". "" when the name fails its check or the device has no file.
std::string OutputFilePath(const forms::FormsCommon& area);

// The user's own screen file: "SCREEN.TMP" in the folder of PrintListPath
// ("" when that path names no folder), whatever OutputFile holds.
std::string ScreenFilePath(const forms::FormsCommon& area);

// The file the viewer shows after a run to device 2, 3 or 4: the user's
// screen file for the screen, else OutputFilePath.
std::string ViewedFilePath(const forms::FormsCommon& area);

class OutputChannel {
 public:
  OutputChannel() = default;
  ~OutputChannel();
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  // Opens the channel of OutputDevice for output; an existing file is
  // replaced. The printer is the run-time's printer channel 1.
  int Open(const forms::FormsCommon& area);
  // Bytes as they are (control strings, attributed characters).
  int Write(std::string_view bytes);
  // `text` followed by CR LF.
  int WriteLine(std::string_view text);
  // Hands what was written to the file or device, so that a failed write
  // shows up here rather than at a later page.
  int Flush();
  // Closes the channel (also when it is not open).
  int Close();
  bool is_open() const { return file_ != nullptr || printer_; }

 private:
  std::FILE* file_ = nullptr;
  bool printer_ = false;
};

}  // namespace printrun
