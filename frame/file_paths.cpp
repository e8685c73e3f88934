#include "frame/file_paths.h"

#include <algorithm>
#include <cctype>

#include "frame/frame.h"
#include "runtime/rt.h"
#include "runtime/settings.h"

namespace frame {
namespace {

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

bool Contains(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

}  // namespace

std::string ModuleCodeOf(const std::string& name) {
  if (name.starts_with("MIVO")) return "AR";
  if (name.starts_with("TEKA")) return "AP";
  if (name.starts_with("DURA")) return "IV";
  if (name == "HOBSCAN" || name == "NIRVOSTE") return "UT";
  return name.substr(0, 2);
}

void BuildFilePath(const std::string& name, int16_t /*number*/, std::string& directory,
                   std::string& owner) {
  const std::string upper = Upper(name);
  const std::string ending = upper.size() >= 4 ? upper.substr(upper.size() - 4) : upper;
  if (ending == ".DDF") {
    owner = rt::CurrentSettings().dictionary_owner + std::string(1, '\0');
  } else {
    owner += std::string(1, '\0');
  }
  if (Contains(name, ":")) {
    directory.clear();
    return;
  }
  RtCurrentDir(directory);
  const std::string path = directory.size() > 2 ? directory.substr(2) : "";
  const bool dotted = Contains(name, ".");
  const std::string code = ModuleCodeOf(upper);
  std::string drive;
  if (ending == ".ZDF" || ending == ".DDF") {
    RtModuleDir("LOW", drive);
    directory = drive + path + "\\RESOURCE";
    return;
  }
  if (code == "UT" && !dotted) {
    std::string utility;
    RtSubdirName(utility);
    directory += "\\" + utility;
    return;
  }
  if (!dotted || (upper.starts_with("GL") && !Contains(upper, ".TMP"))) {
    std::string data, ignored;
    RtModuleDir(code, drive);
    RtSubdirA(data, ignored);
    directory = drive + path + "\\" + data;
    return;
  }
  std::string work;
  RtModuleDir(code + "W", drive);
  RtSubdirB(work);
  directory = drive + path + "\\" + work;
}

void Frame::BuildDataFilePath() {
  const std::string& name = FileName(CurrentFile);
  const int dotted = Contains(name, ".") ? 1 : 0;
  const std::string code = ModuleCodeOf(name);
  const std::string& codes = common.ModuleCodes;
  int k = 0;
  for (size_t at = 0; at + 2 <= codes.size(); at += 3) {
    if (codes.compare(at, 2, code) == 0) {
      k = static_cast<int>(at / 3);
      break;
    }
  }
  int kind = dotted;
  if (dotted == 1 && codes.size() >= 2 && codes.compare(0, 2, code) == 0) kind = 2;
  float place = common.SharedAreaOffset + static_cast<float>(common.DriveTableOffset) +
                static_cast<float>(2 * k + dotted);
  char drive = static_cast<char>(RtPeekByte(common.SharedAreaSegment, place));
  FilePath(CurrentFile) = std::string(1, drive) + ":" + common.RootPath +
                          common.SubDir[static_cast<size_t>(kind)];
}

}  // namespace frame
