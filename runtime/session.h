// The session: what survives when one program hands control to the next.
// It lives in a directory only its user can read (SUITE_SESSION names it
// for the programs of a chain); its image holds the hand-over areas of both
// families, the shared run-time data area, the open local files, the
// record manager's open files, and the screen and key-script state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt {

constexpr size_t kSharedAreaSize = 1024;

struct LocalFileEntry {
  int16_t file_number = 0;
  std::string dos_path;
  std::string host_path;    // for a reader of the image only: restoring maps dos_path again
  int32_t record_length = 0;
};

struct SessionImage {
  std::string menu_name;        // the menu that waits for this chain
  std::string user_name;        // looked up once, by the menu that made the session
  std::string jobcost_area;     // saved area of the job-cost family, empty when never set
  std::string print_area;       // saved area of the print family, empty when never set
  std::string shared_area = std::string(kSharedAreaSize, '\0');
  std::vector<LocalFileEntry> local_files;
  std::string record_manager;   // the record manager's open state
  std::string screen;           // screen and key state
  int32_t help_context = 0;

  template <class V>
  void VisitFields(V& v);
};

// Creates a new session directory (mode 0700) for this user and returns its
// path, or nullopt with error set.
std::optional<std::string> CreateSessionDir(std::string& error);

// Removes a session directory made by CreateSessionDir.
void RemoveSessionDir(const std::string& dir);

// From now on, a SIGHUP or SIGTERM removes the session directory dir (its
// image files and the folder) before the process ends by the signal; a
// handler that was there before (the terminal library's) runs after it.
// One directory per process.
void RemoveSessionDirOnSignals(const std::string& dir);

// Checks that dir is a directory of this user that nobody else can read.
bool SessionDirIsPrivate(const std::string& dir);

// Writes the image atomically (a whole new image or the old one stays).
bool WriteSessionImage(const std::string& dir, const SessionImage& image, std::string& error);

// Reads the image. Gives nullopt and a message when it is missing, damaged
// or of another version; never a half-read image.
std::optional<SessionImage> ReadSessionImage(const std::string& dir, std::string& error);

// The image file inside a session directory.
std::string SessionImagePath(const std::string& dir);

}  // namespace rt
