#include "runtime/settings.h"

#include <toml++/toml.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace rt {
namespace {

namespace fs = std::filesystem;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string FromHome(const std::string& home, const std::string& p) {
  if (p.empty()) return home;
  fs::path path(p);
  if (path.is_absolute()) return path.lexically_normal().string();
  return (fs::path(home) / path).lexically_normal().string();
}

template <class T>
void Take(const toml::table& t, std::string_view key, T& out) {
  if (auto v = t[key].value<T>()) out = *v;
}

}  // namespace

std::string ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

std::string InstallationHome() {
  if (const char* h = std::getenv("SUITE_HOME"); h && *h) {
    std::error_code ec;
    fs::path p = fs::absolute(h, ec);
    return ec ? std::string(h) : p.lexically_normal().string();
  }
  return (fs::path(ExecutableDir()) / ".." / "demo-home").lexically_normal().string();
}

std::optional<Settings> LoadSettings(const std::string& home, std::string& error) {
  Settings s;
  s.home = home;
  fs::path file = fs::path(home) / "suite.toml";
  toml::table root;
  try {
    root = toml::parse_file(file.string());
  } catch (const toml::parse_error& e) {
    error = "Settings file " + file.string() + ": " + std::string(e.description());
    return std::nullopt;
  }

  if (auto store = root["store"].as_table()) {
    std::string db = "store/suite.db";
    Take(*store, "database", db);
    s.store_path = FromHome(home, db);
    Take(*store, "group_shared", s.store_group_shared);
  } else {
    s.store_path = FromHome(home, "store/suite.db");
  }

  if (auto drives = root["drives"].as_table()) {
    for (auto&& [k, v] : *drives) {
      std::string letter = Upper(std::string(k.str()));
      if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') {
        error = "Settings: drive name '" + std::string(k.str()) + "' is not a letter";
        return std::nullopt;
      }
      DriveMapping m;
      if (auto str = v.value<std::string>()) {
        m.host_dir = FromHome(home, *str);
      } else if (auto tbl = v.as_table()) {
        std::string dir;
        Take(*tbl, "dir", dir);
        m.host_dir = FromHome(home, dir);
        Take(*tbl, "per_user", m.per_user);
      } else {
        error = "Settings: drive " + letter + " needs a directory";
        return std::nullopt;
      }
      s.drives[letter[0]] = m;
    }
  }
  if (s.drives.empty()) {
    error = "Settings: no [drives] given";
    return std::nullopt;
  }

  if (auto mods = root["modules"].as_table()) {
    if (auto order = (*mods)["order"].as_array()) {
      for (auto&& e : *order)
        if (auto str = e.value<std::string>()) s.module_codes.push_back(Upper(*str));
    }
    for (auto&& [k, v] : *mods) {
      if (k.str() == "order") continue;
      auto str = v.value<std::string>();
      if (!str || str->empty() || str->size() > 2) {
        error = "Settings: module " + std::string(k.str()) + " needs one or two drive letters";
        return std::nullopt;
      }
      std::string d = Upper(*str);
      ModuleDrives md{d[0], d.size() > 1 ? d[1] : d[0]};
      s.modules[Upper(std::string(k.str()))] = md;
    }
  }
  if (s.module_codes.empty()) s.module_codes = {"AR", "JC", "AP", "IV", "GL", "UT"};

  if (auto dirs = root["directories"].as_table()) {
    Take(*dirs, "current", s.current_dir);
    Take(*dirs, "data", s.data_subdir);
    Take(*dirs, "work", s.work_subdir);
    Take(*dirs, "utility", s.utility_subdir);
    Take(*dirs, "root_path", s.root_path);
    Take(*dirs, "initial_files", s.initial_files_dir);
    if (auto sub = (*dirs)["subdirs"].as_array()) {
      s.subdirs.clear();
      for (auto&& e : *sub)
        if (auto str = e.value<std::string>()) s.subdirs.push_back(*str);
      s.subdirs.resize(3);
    }
  }

  if (auto user = root["user"].as_table()) {
    Take(*user, "right", s.user_right);
    Take(*user, "job_lookup_mode", s.job_lookup_mode);
    if (auto aging = (*user)["aging_limits"].as_array()) {
      for (size_t i = 0; i < 3 && i < aging->size(); ++i)
        if (auto d = (*aging)[i].value<double>()) s.aging_limits[i] = *d;
    }
  }
  if (auto locks = root["locks"].as_table()) {
    int64_t delay = s.lock_delay_count, limit = s.lock_retry_limit;
    Take(*locks, "delay_count", delay);
    Take(*locks, "retry_limit", limit);
    s.lock_delay_count = static_cast<int>(delay);
    s.lock_retry_limit = static_cast<int>(limit);
  }
  if (auto sec = root["security"].as_table()) Take(*sec, "dictionary_owner", s.dictionary_owner);
  if (auto pr = root["printers"].as_table()) {
    std::string dir = "printer";
    Take(*pr, "output_dir", dir);
    s.printer_dir = FromHome(home, dir);
  } else {
    s.printer_dir = FromHome(home, "printer");
  }

  std::string bin = ExecutableDir();
  if (auto progs = root["programs"].as_table()) {
    if (auto b = (*progs)["bin"].value<std::string>()) bin = FromHome(home, *b);
    for (auto&& [k, v] : *progs) {
      if (k.str() == "bin") continue;
      if (auto str = v.value<std::string>())
        s.programs[Upper(std::string(k.str()))] = fs::path(*str).is_absolute()
            ? *str : (fs::path(bin) / *str).lexically_normal().string();
    }
  }
  if (auto al = root["aliases"].as_table()) {
    for (auto&& [k, v] : *al)
      if (auto str = v.value<std::string>()) s.aliases[Upper(std::string(k.str()))] = Upper(*str);
  }
  if (auto opens = root["menu"]["opens"].as_table()) {
    for (auto&& [k, v] : *opens) {
      auto list = v.as_array();
      if (!list) continue;
      auto& out = s.menu_opens[Upper(std::string(k.str()))];
      for (auto&& e : *list) {
        auto pair = e.as_array();
        if (!pair || pair->size() != 2) continue;
        auto n = (*pair)[0].value<int64_t>();
        auto name = (*pair)[1].value<std::string>();
        if (n && name) out.emplace_back(static_cast<int>(*n), Upper(*name));
      }
    }
  }
  if (auto test = root["test"].as_table()) Take(*test, "fault_injection", s.fault_injection);
  return s;
}

}  // namespace rt
