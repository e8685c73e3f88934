#include "runtime/dos_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <vector>

namespace rt {
namespace {

namespace fs = std::filesystem;

// True when host (a path below base) stays inside base on disk: the
// deepest part of it that exists resolves, through any symlinks, to base
// or a folder below it, and host itself, when it exists, is no symlink.
// A base that does not exist holds nothing that could lead out of it.
bool StaysInside(const std::string& base, const std::string& host) {
  std::error_code ec;
  const fs::path real_base = fs::canonical(base, ec);
  if (ec) return true;
  fs::path existing = base;
  fs::path at = base;
  bool whole = true;
  for (const auto& part : fs::path(host).lexically_relative(base)) {
    at /= part;
    if (!fs::exists(fs::symlink_status(at, ec))) {
      whole = false;
      break;
    }
    existing = at;
  }
  if (whole && fs::is_symlink(fs::symlink_status(host, ec))) return false;
  const fs::path real = fs::canonical(existing, ec);
  if (ec) return false;
  const auto rel = real.lexically_relative(real_base);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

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
  const std::string& base = settings_.drives.at((*canon)[0]).host_dir;
  if (!StaysInside(base, host)) return std::nullopt;
  return host;
}

bool DosPathMapper::OnPerUserDrive(const std::string& dos_path) const {
  auto canon = Canonical(dos_path);
  return canon && settings_.drives.at((*canon)[0]).per_user;
}

}  // namespace rt
