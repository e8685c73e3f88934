#include "runtime/settings.h"

#include <toml++/toml.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "runtime/utf8.h"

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

// The kinds of value a setting takes.
enum class Kind {
  kText,          // a quoted text; `choices` lists the only values allowed
  kBoolean,
  kInteger,       // a whole number from `low` to `high`
  kTextList,      // a list of at most `high` texts
  kNumberList,    // three numbers from `low` to `high`, none below the one before
  kPrinterTarget, // where a printer port prints (IsPrinterTarget)
  kDrive,         // a directory, or a table of the rules under "<table>.*"
  kDriveLetters,  // one or two drive letters
  kOpenList,      // a list of [file number from `low` to `high`, "NAME"] pairs
  kProgram,       // an executable; checked once its path is known
};

// Every setting of suite.toml: its table ("menu.opens" is [menu.opens]),
// its key ("*" stands for any key of that table, a name the installation
// chooses), its kind and what it allows. A new setting is a new row here
// and its reading in ParseSettings.
struct Rule {
  std::string_view table;
  std::string_view key;
  Kind kind;
  double low = 0;
  double high = 0;
  std::vector<std::string_view> choices = {};
};

const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules = {
      {"store", "database", Kind::kText},
      {"store", "group_shared", Kind::kBoolean},
      {"store", "backend", Kind::kText, 0, 0, {"sqlite", "postgresql"}},
      {"store.server", "host", Kind::kText},
      {"store.server", "port", Kind::kInteger, 1, 65535},
      {"store.server", "database", Kind::kText},
      {"store.server", "user", Kind::kText},
      {"store.server", "sslmode", Kind::kText, 0, 0,
       {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"}},
      {"drives", "*", Kind::kDrive},
      {"drives.*", "dir", Kind::kText},
      {"drives.*", "per_user", Kind::kBoolean},
      {"modules", "order", Kind::kTextList, 0, 32},
      {"modules", "*", Kind::kDriveLetters},
      {"directories", "current", Kind::kText},
      {"directories", "root_path", Kind::kText},
      {"directories", "data", Kind::kText},
      {"directories", "work", Kind::kText},
      {"directories", "utility", Kind::kText},
      {"directories", "subdirs", Kind::kTextList, 0, 3},
      {"directories", "initial_files", Kind::kText},
      {"user", "right", Kind::kText, 0, 0, {"", "R"}},
      {"user", "job_lookup_mode", Kind::kText, 0, 0, {"", "C"}},
      {"user", "aging_limits", Kind::kNumberList, 0, 32767},
      {"locks", "delay_count", Kind::kInteger, 0, 32767},
      {"locks", "retry_limit", Kind::kInteger, 0, 32767},
      {"security", "dictionary_owner", Kind::kText},
      {"printers", "output_dir", Kind::kText},
      {"printers.ports", "*", Kind::kPrinterTarget},
      {"printers", "spooler", Kind::kText},
      {"printers", "network_queues", Kind::kBoolean},
      {"programs", "bin", Kind::kText},
      {"programs", "*", Kind::kProgram},
      {"aliases", "*", Kind::kText},
      {"menu.opens", "*", Kind::kOpenList, 1, 255},
      {"test", "fault_injection", Kind::kBoolean},
  };
  return rules;
}

// libpq's connection parameters from [store.server]: each value quoted,
// so that no value adds a parameter. The password is never one of them:
// it comes from the user's password file or the server's own
// authentication. False without a database.
bool ServerConnection(const toml::table& store, std::string& connection) {
  const toml::table* server = store["server"].as_table();
  if (!server || !(*server)["database"].is_string()) return false;
  connection.clear();
  for (const auto& [key, name] : {std::pair{"host", "host"}, {"port", "port"},
                                  {"database", "dbname"}, {"user", "user"},
                                  {"sslmode", "sslmode"}}) {
    std::string value;
    if (auto n = (*server)[key].value<std::int64_t>(); n && !(*server)[key].is_string())
      value = std::to_string(*n);
    else if (!(*server)[key].is_string())
      continue;
    else
      value = *(*server)[key].value<std::string>();
    std::string quoted;
    for (char c : value) {
      if (c == '\\' || c == '\'') quoted += '\\';
      quoted += c;
    }
    connection += std::string(connection.empty() ? "" : " ") + name + "='" + quoted + "'";
  }
  return true;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Allowed(const Rule& r) {
  auto range = [&r] {
    std::ostringstream out;
    out << r.low << " to " << r.high;
    return out.str();
  };
  switch (r.kind) {
    case Kind::kText: {
      if (r.choices.empty()) return "a quoted text";
      std::string list;
      for (size_t i = 0; i < r.choices.size(); ++i)
        list += (i == 0 ? "" : i + 1 == r.choices.size() ? " or " : ", ") + Quoted(r.choices[i]);
      return list;
    }
    case Kind::kBoolean: return "true or false";
    case Kind::kInteger: return "a whole number from " + range();
    case Kind::kTextList: return "a list of at most " + range().substr(5) + " quoted texts";
    case Kind::kNumberList: return "a list of three numbers from " + range() + ", none below the one before it";
    case Kind::kPrinterTarget:
      return "a file name of printers.output_dir, a device file (\"/dev/...\"), \"spooler\" or "
             "\"spooler:QUEUE\"";
    case Kind::kDrive: return "a directory, or { dir = \"...\", per_user = true or false }";
    case Kind::kDriveLetters: return "one or two drive letters, such as \"CW\"";
    case Kind::kOpenList: return "a list of [file number from " + range() + ", \"NAME\"] pairs";
    case Kind::kProgram: return "the path of the program's executable";
  }
  return "";
}

std::string Shown(const toml::node& node) {
  if (auto text = node.value_exact<std::string>()) return Quoted(*text);
  if (auto list = node.as_array()) {
    std::string out = "[";
    for (size_t i = 0; i < list->size(); ++i) out += (i ? ", " : "") + Shown(*list->get(i));
    return out + "]";
  }
  std::ostringstream out;
  node.visit([&out](const auto& v) { out << v; });
  return out.str();
}

bool InRange(const toml::node& n, const Rule& r, bool whole) {
  std::optional<double> v;
  if (auto i = n.as_integer()) v = static_cast<double>(i->get());
  if (!whole)
    if (auto f = n.as_floating_point()) v = f->get();
  return v && *v >= r.low && *v <= r.high;
}

bool Fits(const toml::node& n, const Rule& r) {
  switch (r.kind) {
    case Kind::kText: {
      auto text = n.value<std::string>();
      if (!n.is_string()) return false;
      if (r.choices.empty()) return true;
      for (auto c : r.choices)
        if (*text == c) return true;
      return false;
    }
    case Kind::kBoolean: return n.is_boolean();
    case Kind::kInteger: return InRange(n, r, true);
    case Kind::kTextList: {
      auto list = n.as_array();
      if (!list || static_cast<double>(list->size()) > r.high) return false;
      for (auto&& e : *list)
        if (!e.is_string()) return false;
      return true;
    }
    case Kind::kNumberList: {
      auto list = n.as_array();
      if (!list || list->size() != 3) return false;
      double before = r.low;
      for (auto&& e : *list) {
        if (!InRange(e, r, false) || *e.value<double>() < before) return false;
        before = *e.value<double>();
      }
      return true;
    }
    case Kind::kPrinterTarget: return n.is_string() && IsPrinterTarget(*n.value<std::string>());
    case Kind::kDrive: return n.is_string() || n.is_table();
    case Kind::kDriveLetters: {
      auto text = n.value<std::string>();
      if (!n.is_string() || text->empty() || text->size() > 2) return false;
      for (char c : *text)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
      return true;
    }
    case Kind::kOpenList: {
      auto list = n.as_array();
      if (!list) return false;
      for (auto&& e : *list) {
        auto pair = e.as_array();
        if (!pair || pair->size() != 2 || !InRange(*pair->get(0), r, true) ||
            !pair->get(1)->is_string())
          return false;
      }
      return true;
    }
    case Kind::kProgram: return n.is_string();
  }
  return false;
}

std::string AtLine(const std::string& file, const toml::node& n) {
  return "Settings file " + file + ", line " + std::to_string(n.source().begin.line) + ": ";
}

// Checks every key of `table` against the rules; sets error for the first
// that breaks them. `prefix` is the table's name in the rules ("" for the
// whole file, "drives.*" for a drive's table), `shown` its name in messages.
bool Check(const toml::table& table, const std::string& prefix, const std::string& shown,
           const std::string& file, std::string& error) {
  for (auto&& [k, v] : table) {
    const std::string key(k.str());
    const std::string name = prefix.empty() ? key : prefix + "." + key;
    const std::string shown_name = shown.empty() ? key : shown + "." + key;
    const Rule* rule = nullptr;
    bool is_table_name = false;
    for (const Rule& r : Rules()) {
      if (r.table == prefix && r.key == key) rule = &r;
      if (!rule && r.table == prefix && r.key == "*") rule = &r;
      if (r.table == name || r.table.starts_with(name + ".")) is_table_name = true;
    }
    if (!rule && is_table_name && v.is_table()) {
      if (!Check(*v.as_table(), name, shown_name, file, error)) return false;
      continue;
    }
    if (!rule) {
      std::string known;
      for (const Rule& r : Rules())
        if (r.table == prefix && r.key != "*") known += (known.empty() ? "" : ", ") + std::string(r.key);
      error = AtLine(file, v) + "unknown setting " + shown_name +
              (known.empty() ? "" : "; the settings of [" + prefix + "] are " + known);
      return false;
    }
    if (!Fits(v, *rule)) {
      error = AtLine(file, v) + shown_name + " is " + Shown(v) + "; allowed: " + Allowed(*rule);
      return false;
    }
    if (rule->kind == Kind::kDrive && v.is_table() &&
        !Check(*v.as_table(), std::string(rule->table) + ".*", shown_name, file, error))
      return false;
  }
  return true;
}

// toml++ 3.3 reaches an unreachable point when it asks whether some
// characters above 127 are blanks (U+00A1-U+0499 among them), and it asks
// that of any character of a key, a value or a table name. Where it reads
// a character as a blank, a key or a value cannot be told from outside it,
// so the rule is plain: a settings file is ASCII, but for its comment lines
// (a line whose first character other than a blank is "#", outside a
// multi-line text), which are any UTF-8. A quoted text writes another
// character as \uXXXX.
// Where the settings' quoting stands at the end of each line: inside a
// multi-line text (""" or ''') a line that starts with "#" is part of the
// text, not a comment.
enum class Quoting { kNone, kMultiLineBasic, kMultiLineLiteral };

// The quoting after `row`, read from `at` (the quoting before it). A
// one-line text runs to its closing quote; "#" outside a text ends the line.
Quoting QuotingAfter(std::string_view row, Quoting at) {
  auto run = [&](std::size_t i, char q) {
    std::size_t n = 0;
    while (i + n < row.size() && row[i + n] == q) ++n;
    return n;
  };
  for (std::size_t i = 0; i < row.size();) {
    const char c = row[i];
    if (at == Quoting::kMultiLineBasic) {
      if (c == '\\') {
        i += 2;
      } else if (c == '"' && run(i, '"') >= 3) {
        i += run(i, '"');
        at = Quoting::kNone;
      } else {
        ++i;
      }
    } else if (at == Quoting::kMultiLineLiteral) {
      if (c == '\'' && run(i, '\'') >= 3) {
        i += run(i, '\'');
        at = Quoting::kNone;
      } else {
        ++i;
      }
    } else if (c == '#') {
      break;
    } else if ((c == '"' || c == '\'') && run(i, c) >= 3) {
      i += 3;
      at = c == '"' ? Quoting::kMultiLineBasic : Quoting::kMultiLineLiteral;
    } else if (c == '"' || c == '\'') {
      for (++i; i < row.size() && row[i] != c; ++i)
        if (c == '"' && row[i] == '\\') ++i;
      ++i;
    } else {
      ++i;
    }
  }
  return at;
}

bool CheckText(std::string_view text, const std::string& file, std::string& error) {
  int line = 1;
  Quoting quoting = Quoting::kNone;
  for (std::size_t start = 0; start < text.size(); ++line) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view row = text.substr(start, end - start);
    const std::size_t first = row.find_first_not_of(" \t");
    const bool comment =
        quoting == Quoting::kNone && first != std::string_view::npos && row[first] == '#';
    for (char c : row) {
      if (!comment && static_cast<unsigned char>(c) >= 0x80) {
        error = "Settings file " + file + ", line " + std::to_string(line) +
                ": a character other than ASCII outside a comment line (in a quoted text, "
                "write it as \\uXXXX)";
        return false;
      }
    }
    if (!IsUtf8(row)) {
      error = "Settings file " + file + ", line " + std::to_string(line) + ": the line is not UTF-8";
      return false;
    }
    if (!comment) quoting = QuotingAfter(row, quoting);
    start = end + 1;
  }
  return true;
}

// Checks each program file the table names: an empty entry, a folder or a
// file that cannot be run is an error of the settings. A missing file is
// not: the menu says which file it looked for when the program is chosen.
bool CheckPrograms(const toml::table& progs, const Settings& s, const std::string& file,
                   std::string& error) {
  for (auto&& [k, v] : progs) {
    if (k.str() == "bin") continue;
    const std::string name = "programs." + std::string(k.str());
    const std::string& path = s.programs.at(Upper(std::string(k.str())));
    struct stat st;
    std::string wrong;
    if (v.value<std::string>()->empty()) {
      wrong = "is empty";
    } else if (::stat(path.c_str(), &st) != 0) {
      // missing: said when the program is chosen
    } else if (S_ISDIR(st.st_mode)) {
      wrong = "names the folder " + path;
    } else if (::access(path.c_str(), X_OK) != 0) {
      wrong = "names " + path + ", which is not executable";
    }
    if (!wrong.empty()) {
      error = AtLine(file, v) + name + " " + wrong + "; allowed: the path of the program's executable";
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsQueueName(std::string_view name) {
  constexpr size_t kLimit = 16;
  if (name.empty() || name.size() > kLimit) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c < 0x80 && std::isalnum(c)) || c == '.' || c == '_' || c == '-';
  });
}

bool IsPrinterTarget(std::string_view target) {
  constexpr std::string_view kSpooler = "spooler";
  if (target == kSpooler) return true;
  if (target.starts_with("spooler:")) return IsQueueName(target.substr(kSpooler.size() + 1));
  if (target.starts_with("/dev/"))
    return target.find("/..") == std::string_view::npos && target.find("/./") == std::string_view::npos &&
           target.find("//") == std::string_view::npos && !target.ends_with("/");
  return target.find_first_not_of('.') != std::string_view::npos &&
         target.find_first_of("/\\:") == std::string_view::npos;
}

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
  const std::string file = (fs::path(home) / "suite.toml").string();
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in) {
    error = "Settings file " + file + ": cannot be read";
    return std::nullopt;
  }
  return ParseSettings(text.str(), home, file, error);
}

std::optional<Settings> ParseSettings(std::string_view text, const std::string& given_home,
                                      const std::string& file, std::string& error) {
  std::error_code ec;
  const std::string home = fs::absolute(given_home, ec).lexically_normal().string();
  Settings s;
  s.home = home;
  if (!CheckText(text, file, error)) return std::nullopt;
  toml::table root;
  try {
    root = toml::parse(text, file);
  } catch (const toml::parse_error& e) {
    error = "Settings file " + file + ", line " + std::to_string(e.source().begin.line) + ": " +
            std::string(e.description());
    return std::nullopt;
  }
  if (!Check(root, "", "", file, error)) return std::nullopt;

  if (auto store = root["store"].as_table()) {
    std::string db = "store/suite.db";
    Take(*store, "database", db);
    s.store_path = FromHome(home, db);
    Take(*store, "group_shared", s.store_group_shared);
    std::string backend = "sqlite";
    Take(*store, "backend", backend);
    if (backend == "postgresql" && !ServerConnection(*store, s.store_server)) {
      error = "Settings file " + file + ": [store] backend \"postgresql\" needs [store.server]"
              " with at least its database";
      return std::nullopt;
    }
  } else {
    s.store_path = FromHome(home, "store/suite.db");
  }

  if (auto drives = root["drives"].as_table()) {
    for (auto&& [k, v] : *drives) {
      std::string letter = Upper(std::string(k.str()));
      if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') {
        error = "Settings file " + file + ": drive name '" + std::string(k.str()) + "' is not a letter";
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
        error = "Settings file " + file + ": drive " + letter + " needs a directory";
        return std::nullopt;
      }
      s.drives[letter[0]] = m;
    }
  }
  if (s.drives.empty()) {
    error = "Settings file " + file + ": no [drives] given";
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
        error = "Settings file " + file + ": module " + std::string(k.str()) + " needs one or two drive letters";
        return std::nullopt;
      }
      std::string d = Upper(*str);
      for (char letter : d) {
        if (!s.drives.count(letter)) {
          error = AtLine(file, v) + "modules." + std::string(k.str()) + " is " + Shown(v) +
                  "; allowed: letters of drives that [drives] defines";
          return std::nullopt;
        }
      }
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

  // The printed-invoice list is one file for the print front end, which
  // finds it in the utility subdirectory under the current directory's path
  // on its module's work drive, and for posting, which finds it by the
  // frame's rule for its own module's dotted files (the root path and the
  // third subdirectory): the settings must name the same folder for both.
  if (Upper(s.subdirs[2]) != Upper(s.utility_subdir) ||
      Upper(s.root_path) != Upper(s.current_dir.substr(std::min<size_t>(2, s.current_dir.size())) + "\\")) {
    error = "Settings file " + file + ": directories.subdirs[2] (" + Quoted(s.subdirs[2]) +
            ") must be directories.utility (" + Quoted(s.utility_subdir) +
            ") and directories.root_path (" + Quoted(s.root_path) +
            ") the path of directories.current (" + Quoted(s.current_dir) +
            ") and \"\\\": the print front end and posting find the printed-invoice list by them";
    return std::nullopt;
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
    // Printer output is the installation's: its folder lies inside it.
    const fs::path inside = fs::path(s.printer_dir).lexically_relative(home);
    if (inside.empty() || *inside.begin() == "..") {
      error = AtLine(file, *(*pr).get("output_dir")) + "printers.output_dir is " +
              Shown(*(*pr).get("output_dir")) + "; allowed: a folder inside the installation";
      return std::nullopt;
    }
    if (auto ports = (*pr)["ports"].as_table()) {
      for (auto&& [k, v] : *ports) {
        if (auto target = v.value<std::string>()) s.printer_ports[Upper(std::string(k.str()))] = *target;
      }
    }
    Take(*pr, "spooler", s.spooler);
    Take(*pr, "network_queues", s.network_queues);
  } else {
    s.printer_dir = FromHome(home, "printer");
  }

  if (auto progs = root["programs"].as_table()) {
    // The programs' folder: bin, or where this program lies (looked up only
    // then: every start reads the settings).
    const auto b = (*progs)["bin"].value<std::string>();
    const std::string bin = b ? FromHome(home, *b) : ExecutableDir();
    for (auto&& [k, v] : *progs) {
      if (k.str() == "bin") continue;
      if (auto str = v.value<std::string>())
        s.programs[Upper(std::string(k.str()))] = fs::path(*str).is_absolute()
            ? *str : (fs::path(bin) / *str).lexically_normal().string();
    }
  }
  if (auto progs = root["programs"].as_table(); progs && !CheckPrograms(*progs, s, file, error))
    return std::nullopt;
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
