// DOS paths as the programs write them ("C:\SUITE\DATA\JCJOBMST", then a
// zero character and perhaps blanks) mapped to host paths under the drive
// roots the installation settings name.
#pragma once

#include <optional>
#include <string>

#include "runtime/settings.h"

namespace rt {

// The DOS text up to its first zero character.
std::string CutAtZero(const std::string& dos_path);

class DosPathMapper {
 public:
  DosPathMapper(const Settings& settings, std::string user_name);

  // Maps a DOS path to a host path. "\" (and "/") separate components,
  // names compare in upper case (the host tree is kept in upper case), a
  // path without a drive is taken from the current directory, a path
  // without a leading "\" after its drive from the drive's root. Gives
  // nullopt for a path that would leave the configured roots: "..", a
  // control character before the end, an absolute host path, a drive that
  // is not configured, or an empty name. On disk, too, the path stays
  // inside the drive's directory: it gives nullopt for a path that is itself
  // a symlink, or whose folders (the user's folder of a per-user drive
  // included) lead outside that directory through a symlink.
  std::optional<std::string> ToHost(const std::string& dos_path) const;

  // True when dos_path is on a per-user drive (its files are the user's
  // own); false for it or for a path ToHost refuses by its text.
  bool OnPerUserDrive(const std::string& dos_path) const;

  // The canonical DOS spelling ("C:\SUITE\DATA\JCJOBMST") of a path, or
  // nullopt as for ToHost.
  std::optional<std::string> Canonical(const std::string& dos_path) const;

  // Host root of a drive letter (per-user drives include the user name).
  std::optional<std::string> DriveRoot(char drive) const;

  const std::string& user_name() const { return user_; }

 private:
  const Settings& settings_;
  std::string user_;
};

// The name of the user running this process, safe to use as a directory
// name.
std::string CurrentUserName();

}  // namespace rt
