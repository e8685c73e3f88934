// Where a file of the suite lives: the directory rules shared by every
// program (BuildFilePath, over the run-time's directory services) and the
// module code a file name belongs to. The frame's own rule over the drive
// table is Frame::BuildDataFilePath.
#pragma once

#include <cstdint>
#include <string>

namespace frame {

// The module code of a file name: its first two characters, but "AR" for
// names beginning MIVO, "AP" for TEKA, "IV" for DURA and "UT" for the
// printer definitions HOBSCAN and NIRVOSTE. The name is taken as given.
std::string ModuleCodeOf(const std::string& name);

// The directory of `name` (any case; it may carry a drive or an
// extension): "" when the name carries its own drive; else the drive and
// path by the kind of file (dictionary and zoom definitions, utility
// files, data files, work files). `owner` gets a zero character appended;
// for a ".DDF" name it becomes the installation's dictionary owner name
// and a zero character. `number` is not read. The caller joins directory,
// "\" and name.
void BuildFilePath(const std::string& name, int16_t number, std::string& directory,
                   std::string& owner);

}  // namespace frame
