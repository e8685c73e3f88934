// recutil: makes, fills, shows and removes record-manager files of a data
// store from the command line. Exit status 0 on success, 1 on any fault,
// with a message on stderr.
//
//   recutil --store DB create LOCATION DESCRIPTION... [--replace]
//   recutil --store DB stat LOCATION
//   recutil --store DB load LOCATION FILE|- [--hex] [--pad]
//   recutil --store DB dump LOCATION [--key N] [--positions]
//   recutil --store DB delete LOCATION
//   recutil --store DB list
//   recutil --store DB owner LOCATION [--clear]     (the new name is read from stdin)
//   recutil --store DB fault LOCATION|* OPERATION STATUS [--count N]
//   recutil --store DB relock
//   recutil --store DB rehome FORMER_FOLDER
//   recutil --store DB copy TARGET
//   recutil --store SERVER settings
//
// DB is a SQLite database file, or a server store's connection: a libpq
// URI (postgresql://...) or key=value list. --home FOLDER names the
// installation whose files the store keeps by their place (for a server
// store, which lies in no installation folder).
//
// A store inside an installation (a folder above it holds suite.toml)
// keeps the files below that folder by their place in it, so that the
// installation may be copied or moved; rehome takes over the files a
// store made before places knew under the installation's former folder.
//
// load, dump, stat, delete and owner take --owner-file PATH for a file with
// an owner name (owner: its current one). Only create makes a store that is
// not there.
// Descriptions: file_description.h; record lines: record_text.h.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include <libpq-fe.h>

#include "recman/file_description.h"
#include "recman/little_endian.h"
#include "recman/record_manager.h"
#include "recman/record_text.h"
#include "recman/stat_buffer.h"
#include "recman/status_codes.h"
#include "recman/tool_cli.h"

namespace {

using recman::RecordManager;

// The one place where recutil turns a file argument into a store
// location: the text up to its first zero character. A DOS path with a
// drive ("c:\\data\\cust") is upper-cased, as DOS names compare; any other
// text (a host path, or a place as list shows it) stays as it is.
std::optional<std::string> ResolveLocation(const std::string& text) {
  std::string location = text.substr(0, text.find('\0'));
  if (location.empty()) return std::nullopt;
  const bool dos = location.size() >= 2 && location[1] == ':' &&
                   ((location[0] >= 'a' && location[0] <= 'z') ||
                    (location[0] >= 'A' && location[0] <= 'Z'));
  if (dos)
    for (char& ch : location)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return location;
}

constexpr int kFileNumber = 1;

int Fail(const std::string& what, int status) {
  std::cerr << "recutil: " << what << ": status " << status << " ("
            << recman::StatusText(status)
            << (status == recman::status::kFileExists ? ", use --replace" : "") << ")\n";
  return 1;
}

int Fail(const std::string& message) {
  std::cerr << "recutil: " << message << "\n";
  return 1;
}

// The installation a store belongs to: the nearest folder above it that
// holds the installation's settings (suite.toml); "" when none does.
std::string InstallationOf(const std::string& store) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(store, ec).lexically_normal();
  if (ec) return "";
  while (folder.has_relative_path()) {
    folder = folder.parent_path();
    if (std::filesystem::exists(folder / "suite.toml", ec)) return folder.string();
  }
  return "";
}

// --home: the installation folder, when given.
std::string given_home;

recman::StoreOptions Options(const std::string& store, bool create_missing) {
  recman::StoreOptions options;
  std::error_code ec;
  if (recman::IsServerConnection(store)) {
    options.server = store;
  } else {
    options.database_path = std::filesystem::absolute(store, ec).lexically_normal().string();
    if (ec) options.database_path = store;
  }
  options.installation_home =
      !given_home.empty() ? std::filesystem::absolute(given_home, ec).lexically_normal().string()
      : options.server.empty() ? InstallationOf(store)
                               : "";
  options.create_missing = create_missing;
  return options;
}

// Only create makes a store that is not there; every other command names
// the missing path instead.
struct Session {
  RecordManager rm;
  std::string location;
  explicit Session(const std::string& store, bool create_missing = false)
      : rm(Options(store, create_missing), ResolveLocation) {}
  bool Ready() const {
    if (!rm.StoreFault().empty()) Fail(rm.StoreFault());
    return rm.StoreFault().empty();
  }

  int Call(int operation, std::string& key, int key_number, std::string& data) {
    return rm.Call(operation, key, key_number, data, kFileNumber);
  }
};

bool ReadOwner(std::istream& in, std::string* name) {
  if (!std::getline(in, *name)) return false;
  if (!name->empty() && name->back() == '\r') name->pop_back();
  return true;
}

// The owner name in the first line of owner_file ("" gives ""); false with
// a message when that file cannot be read.
bool OwnerFromFile(const std::string& owner_file, std::string* name) {
  name->clear();
  if (owner_file.empty()) return true;
  std::ifstream in(owner_file);
  if (in && ReadOwner(in, name)) return true;
  Fail("cannot read the owner name from " + owner_file);
  return false;
}

// Opens the file under kFileNumber; the owner name, when a file is given,
// goes in the open's data buffer.
int OpenFile(Session& s, const std::string& file, const std::string& owner_file, int mode) {
  const std::optional<std::string> location = ResolveLocation(file);
  if (!location) return Fail("no file named");
  s.location = *location;
  std::string key = file + '\0';
  std::string name;
  if (!OwnerFromFile(owner_file, &name)) return 1;
  std::string data = name + '\0';
  const int status = s.Call(recman::op::kOpen, key, mode, data);
  return status == 0 ? 0 : Fail("cannot open " + s.location, status);
}

int ReadStat(Session& s, recman::FileLayout* layout, std::uint32_t* count) {
  std::string key(64, ' ');
  std::string data(recman::kStatBufferLength, '\0');
  const int status = s.Call(recman::op::kStat, key, 0, data);
  if (status != 0) return Fail("cannot stat " + s.location, status);
  *count = recman::GetU32(data.data() + recman::kStatRecordCountOffset);
  return recman::ReadCreateBuffer(data, layout) == 0 ? 0 : Fail("stat buffer unreadable");
}

int Create(const std::string& store, const std::string& file,
           const std::vector<std::string>& words, bool replace) {
  std::string text;
  for (const std::string& w : words) text += w + " ";
  recman::FileLayout layout;
  std::string error;
  if (!recman::ParseFileDescription(text, &layout, &error))
    return Fail("bad description: " + error);
  Session s(store, true);
  if (!s.Ready()) return 1;
  std::string key = file + '\0';
  std::string data = recman::LayoutBuffer(layout);
  const int status = s.Call(recman::op::kCreate, key, replace ? 0 : -1, data);
  return status == 0 ? 0 : Fail("cannot create " + file, status);
}

int Stat(const std::string& store, const std::string& file, const std::string& owner_file) {
  Session s(store);
  if (!s.Ready()) return 1;
  if (OpenFile(s, file, owner_file, recman::kOpenReadOnly) != 0) return 1;
  recman::FileLayout layout;
  std::uint32_t count = 0;
  if (ReadStat(s, &layout, &count) != 0) return 1;
  std::cout << s.location << "\n"
            << "records " << count << "\n"
            << recman::DescribeLayout(layout) << "\n";
  return 0;
}

int Load(const std::string& store, const std::string& file, const std::string& input,
         bool hex, bool pad, const std::string& owner_file) {
  Session s(store);
  if (!s.Ready()) return 1;
  if (OpenFile(s, file, owner_file, 0) != 0) return 1;
  recman::FileLayout layout;
  std::uint32_t count = 0;
  if (ReadStat(s, &layout, &count) != 0) return 1;
  std::ifstream opened;
  if (input != "-") {
    opened.open(input, std::ios::binary);
    if (!opened) return Fail("cannot read " + input);
  }
  std::istream& in = input == "-" ? std::cin : opened;
  std::string key, data;
  int status = s.Call(recman::op::kBeginTransaction, key, 0, data);
  if (status != 0) return Fail("cannot begin a transaction", status);
  std::string line;
  int line_number = 0;
  int loaded = 0;
  const std::size_t length = static_cast<std::size_t>(layout.record_length);
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string record, error;
    const bool ok = hex ? recman::HexToRecord(line, &record, &error)
                        : recman::TextToRecord(line, &record, &error);
    const std::string where = input + ":" + std::to_string(line_number);
    if (ok && record.size() < length && pad) record.resize(length, ' ');
    if (ok && record.size() != length)
      error = "record is " + std::to_string(record.size()) + " bytes, the file's records are " +
              std::to_string(length);
    if (!error.empty()) {
      s.Call(recman::op::kAbortTransaction, key, 0, data);
      return Fail(where + ": " + error + "; nothing loaded");
    }
    key.assign(64, ' ');
    status = s.Call(recman::op::kInsert, key, 0, record);
    if (status != 0) {
      s.Call(recman::op::kAbortTransaction, key, 0, data);
      return Fail(where + ": insert failed, nothing loaded", status);
    }
    ++loaded;
  }
  status = s.Call(recman::op::kEndTransaction, key, 0, data);
  if (status != 0) return Fail("cannot commit the load", status);
  std::cout << "loaded " << loaded << " records into " << s.location << "\n";
  return 0;
}

int Dump(const std::string& store, const std::string& file, int key_number, bool positions,
         const std::string& owner_file) {
  Session s(store);
  if (!s.Ready()) return 1;
  if (OpenFile(s, file, owner_file, recman::kOpenReadOnly) != 0) return 1;
  recman::FileLayout layout;
  std::uint32_t count = 0;
  if (ReadStat(s, &layout, &count) != 0) return 1;
  std::string key(64, ' ');
  std::string data(layout.record_length, ' ');
  int status = s.Call(recman::op::kGetFirst, key, key_number, data);
  while (status == 0) {
    if (positions) {
      std::string where(4, '\0');
      s.Call(recman::op::kGetPosition, key, key_number, where);
      std::cout << recman::GetU32(where.data()) << " ";
    }
    std::cout << recman::RecordToText(data) << "\n";
    status = s.Call(recman::op::kGetNext, key, key_number, data);
  }
  return status == recman::status::kEndOfFile ? 0 : Fail("cannot read " + s.location, status);
}

int Delete(const std::string& store, const std::string& file, const std::string& owner_file) {
  const std::optional<std::string> location = ResolveLocation(file);
  if (!location) return Fail("no file named");
  std::string owner;
  if (!OwnerFromFile(owner_file, &owner)) return 1;
  Session s(store);
  if (!s.Ready()) return 1;
  const int status = s.rm.DeleteFile(*location, owner);
  return status == 0 ? 0 : Fail("cannot delete " + *location, status);
}

int List(const std::string& store) {
  Session s(store);
  if (!s.Ready()) return 1;
  std::vector<recman::FileSummary> files;
  const int status = s.rm.ListFiles(&files);
  if (status != 0) return Fail("cannot list the store", status);
  for (const recman::FileSummary& f : files) {
    recman::FileLayout layout;
    recman::ReadCreateBuffer(f.stat, &layout);
    std::cout << f.location << "\t" << recman::GetU32(f.stat.data() + recman::kStatRecordCountOffset)
              << "\t" << recman::DescribeLayout(layout) << (f.has_owner ? "\towner" : "") << "\n";
  }
  return 0;
}

int Owner(const std::string& store, const std::string& file, bool clear,
          const std::string& owner_file) {
  const std::optional<std::string> location = ResolveLocation(file);
  if (!location) return Fail("no file named");
  std::string name, current;
  if (!clear && (!ReadOwner(std::cin, &name) || name.empty()))
    return Fail("give the owner name on the first line of stdin (or --clear)");
  if (!OwnerFromFile(owner_file, &current)) return 1;
  Session s(store);
  if (!s.Ready()) return 1;
  const int status = s.rm.SetOwnerName(*location, clear ? "" : name, current);
  return status == 0 ? 0 : Fail("cannot set the owner name of " + *location, status);
}

int Rehome(const std::string& store, const std::string& folder) {
  Session s(store);
  if (!s.Ready()) return 1;
  std::error_code ec;
  const std::string from = std::filesystem::absolute(folder, ec).lexically_normal().string();
  const int status = s.rm.TakeOverPlaces(ec ? folder : from);
  return status == 0 ? 0
                     : Fail("cannot take over the files of " + folder +
                                " (the store must lie in an installation folder)",
                            status);
}

int Relock(const std::string& store) {
  Session s(store);
  const int status = s.rm.AdoptLockFile();
  return status == 0 ? 0 : Fail("cannot take on the lock file of " + store, status);
}

int Fault(const std::string& store, const std::string& file, int operation, int status_code,
          int count) {
  const std::optional<std::string> location = file == "*" ? file : ResolveLocation(file);
  if (!location) return Fail("no file named");
  Session s(store);
  if (!s.Ready()) return 1;
  const int status = s.rm.ArmFault(*location, operation, status_code, count);
  return status == 0 ? 0 : Fail("cannot arm the fault", status);
}

int Copy(const std::string& store, const std::string& target) {
  Session from(store);
  if (!from.Ready()) return 1;
  Session to(target, true);
  if (!to.Ready()) return 1;
  const int status = from.rm.CopyInto(to.rm);
  if (status == recman::status::kFileExists)
    return Fail("the target store already holds files; nothing was copied");
  return status == 0 ? 0 : Fail("cannot copy the store", status);
}

// A TOML basic string of an ASCII text.
std::optional<std::string> TomlText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
      return std::nullopt;
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The [store.server] table of suite.toml for a server connection. The
// password is never one of its settings.
int Settings(const std::string& store) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(store.c_str(), &error);
  if (!options) {
    const std::string why = error ? error : "out of memory";
    PQfreemem(error);
    return Fail("not a server connection: " + why);
  }
  const std::vector<std::pair<std::string, std::string>> kept = {
      {"host", "host"}, {"port", "port"}, {"dbname", "database"}, {"user", "user"},
      {"sslmode", "sslmode"}};
  std::string table = "[store.server]\n";
  int fault = 0;
  for (PQconninfoOption* o = options; o->keyword && fault == 0; ++o) {
    if (!o->val) continue;
    const std::string keyword = o->keyword;
    if (keyword == "password") {
      fault = Fail("a password is never kept in suite.toml: give it in the user's password "
                   "file (PGPASSFILE, mode 0600) or use the server's peer or certificate "
                   "authentication");
      break;
    }
    auto found = std::find_if(kept.begin(), kept.end(),
                              [&](const auto& k) { return k.first == keyword; });
    const std::optional<std::string> value = TomlText(o->val);
    if (found == kept.end())
      fault = Fail("the connection parameter " + keyword + " is not a setting of [store.server]");
    else if (!value)
      fault = Fail("the connection parameter " + keyword + " is not plain ASCII text");
    else if (keyword == "port")
      table += found->second + " = " + std::string(o->val) + "\n";
    else
      table += found->second + " = " + *value + "\n";
  }
  PQconninfoFree(options);
  if (fault) return fault;
  std::cout << table;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Makes, fills, shows and removes record-manager files of a data store.", "recutil"};
  app.require_subcommand(1);
  std::string store;
  app.add_option("--store", store,
                 "the data store: a SQLite database file, or a server's connection "
                 "(postgresql://... or key=value ...)")
      ->required();
  app.add_option("--home", given_home,
                 "the installation folder (default: the nearest folder above a database "
                 "file that holds suite.toml)");

  std::string file, input, owner_file;
  std::vector<std::string> words;
  bool replace = false, hex = false, pad = false, positions = false, clear = false;
  int key_number = 0, operation = 0, status_code = 0, count = 1;

  CLI::App* create = app.add_subcommand("create", "create an empty file from a description");
  create->add_option("location", file, "the file")->required();
  create->add_option("description", words, "e.g. length 40 key 1+6 key 7+2:int dup")->required();
  create->add_flag("--replace", replace, "replace an existing file with an empty one");

  CLI::App* stat = app.add_subcommand("stat", "show a file's record count and layout");
  stat->add_option("location", file, "the file")->required();

  CLI::App* load = app.add_subcommand("load", "insert records, one a line (all or nothing)");
  load->add_option("location", file, "the file")->required();
  load->add_option("input", input, "text file of records, - for stdin")->required();
  load->add_flag("--hex", hex, "each line is the record in hex digits");
  load->add_flag("--pad", pad, "blank-pad lines shorter than the record");

  CLI::App* dump = app.add_subcommand("dump", "print the records in the order of a key");
  dump->add_option("location", file, "the file")->required();
  dump->add_option("--key", key_number, "key number (default 0)");
  dump->add_flag("--positions", positions, "put each record's position before it");

  CLI::App* remove = app.add_subcommand("delete", "delete a file and its records");
  remove->add_option("location", file, "the file")->required();

  CLI::App* list = app.add_subcommand("list", "list the files of the store");

  CLI::App* owner = app.add_subcommand("owner", "set a file's owner name (read from stdin)");
  owner->add_option("location", file, "the file")->required();
  owner->add_flag("--clear", clear, "remove the owner name");

  for (CLI::App* sub : {stat, load, dump, remove, owner})
    sub->add_option("--owner-file", owner_file,
                    "file whose first line is the file's (current) owner name");

  CLI::App* relock = app.add_subcommand(
      "relock", "take the lock file there is now as the store's own (no program may run)");

  std::string old_home;
  CLI::App* rehome = app.add_subcommand(
      "rehome", "keep the files an installation had at its old folder as files of this one");
  rehome->add_option("folder", old_home, "the installation's former folder")->required();

  CLI::App* fault = app.add_subcommand("fault", "arm a test fault");
  fault->add_option("location", file, "the file, or * for any")->required();
  fault->add_option("operation", operation, "operation code without lock bias, -1 any")
      ->required();
  fault->add_option("status", status_code, "the status to give")->required();
  fault->add_option("--count", count, "how many calls meet it (default 1, 0 disarms)");

  std::string target;
  CLI::App* copy = app.add_subcommand(
      "copy", "copy every file into an empty store, the other kind or the same, positions kept");
  copy->add_option("target", target, "the store to copy into (made when it is not there)")
      ->required();

  CLI::App* settings = app.add_subcommand(
      "settings", "print the [store.server] table of suite.toml for the server store");

  if (const int status = tools::ParseCommandLine(app, argc, argv); status >= 0) return status;

  if (create->parsed()) return Create(store, file, words, replace);
  if (stat->parsed()) return Stat(store, file, owner_file);
  if (load->parsed()) return Load(store, file, input, hex, pad, owner_file);
  if (dump->parsed()) return Dump(store, file, key_number, positions, owner_file);
  if (remove->parsed()) return Delete(store, file, owner_file);
  if (list->parsed()) return List(store);
  if (owner->parsed()) return Owner(store, file, clear, owner_file);
  if (relock->parsed()) return Relock(store);
  if (rehome->parsed()) return Rehome(store, old_home);
  if (fault->parsed()) return Fault(store, file, operation, status_code, count);
  if (copy->parsed()) return Copy(store, target);
  if (settings->parsed()) return Settings(store);
  return 1;
}
