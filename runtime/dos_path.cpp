#include "runtime/dos_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <vector>

namespace rt {

std::string CutAtZero(const std::string& dos_path) {
  auto z = dos_path.find('\0');
  return z == std::string::npos ? dos_path : dos_path.substr(0, z);
}

std::string CurrentUserName() {
  std::string name;
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_name) name = pw->pw_name;
  if (name.empty()) name = "uid" + std::to_string(getuid());
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  return name;
}

DosPathMapper::DosPathMapper(const Settings& settings, std::string user_name)
    : settings_(settings), user_(std::move(user_name)) {}

std::optional<std::string> DosPathMapper::DriveRoot(char drive) const {
  drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  auto it = settings_.drives.find(drive);
  if (it == settings_.drives.end()) return std::nullopt;
  std::string root = it->second.host_dir;
  if (it->second.per_user) root += "/" + user_;
  return root;
}

std::optional<std::string> DosPathMapper::Canonical(const std::string& dos_path) const {
  std::string p = CutAtZero(dos_path);
  // Blanks after the name are padding, never part of it.
  while (!p.empty() && p.back() == ' ') p.pop_back();
  if (p.empty() || p[0] == '/') return std::nullopt;
  for (unsigned char c : p)
    if (c < 32 || c == 127) return std::nullopt;

  char drive = 0;
  std::string rest = p;
  if (p.size() >= 2 && p[1] == ':') {
    if (!std::isalpha(static_cast<unsigned char>(p[0]))) return std::nullopt;
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
    rest = p.substr(2);
  }

  std::vector<std::string> parts;
  auto split_into = [&parts](const std::string& text) -> bool {
    std::string cur;
    auto flush = [&]() -> bool {
      if (cur == "..") return false;
      if (!cur.empty() && cur != ".") parts.push_back(cur);
      cur.clear();
      return true;
    };
    for (char c : text) {
      if (c == '\\' || c == '/') {
        if (!flush()) return false;
      } else {
        cur += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
    }
    return flush();
  };

  bool rooted = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  std::string cur = CutAtZero(settings_.current_dir);
  char cur_drive = cur.size() >= 2 && cur[1] == ':'
                       ? static_cast<char>(std::toupper(static_cast<unsigned char>(cur[0])))
                       : 'C';
  if (drive == 0) drive = cur_drive;
  // A relative path starts from the current directory on its own drive and
  // from the root on any other.
  if (!rooted && drive == cur_drive &&
      !split_into(cur.size() >= 2 && cur[1] == ':' ? cur.substr(2) : cur))
    return std::nullopt;
  if (!split_into(rest)) return std::nullopt;
  if (parts.empty()) return std::nullopt;
  if (!DriveRoot(drive)) return std::nullopt;

  std::string out(1, drive);
  out += ":";
  for (const auto& part : parts) out += "\\" + part;
  return out;
}

std::optional<std::string> DosPathMapper::ToHost(const std::string& dos_path) const {
  auto canon = Canonical(dos_path);
  if (!canon) return std::nullopt;
  auto root = DriveRoot((*canon)[0]);
  if (!root) return std::nullopt;
  std::string host = *root;
  for (size_t i = 2; i < canon->size(); ++i) host += (*canon)[i] == '\\' ? '/' : (*canon)[i];
  return host;
}

}  // namespace rt
