// Loads a company's description into an installation's data store:
//   company_load <installation folder> <company.toml>
//   company_load --check <company.toml>      (checks it; needs no installation)
//   company_load --fields <FILE>             (the fields a record of FILE may give)
// A load is all or nothing: a description that does not fit its layouts,
// or a record whose key the installation already holds, loads nothing, and
// no stored record is ever replaced or removed. Exit status 0 when loaded
// (or fit), 1 when refused, 2 for a usage error.
#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "demo/company_description.h"
#include "recman/record_manager.h"
#include "recman/status_codes.h"
#include "recman/tool_cli.h"
#include "runtime/dos_path.h"
#include "runtime/settings.h"
#include "runtime/store_options.h"

namespace {

namespace op = recman::op;
namespace status = recman::status;

std::optional<std::string> NothingStored(const std::string&, int, const std::string&) { return std::nullopt; }

int Refuse(const std::string& what) {
  std::cerr << "company_load: " << what << "\n";
  return 1;
}

// The installation's store, each file of the description opened under a
// number of its own (by its place in the data folder of drive C).
class Store {
 public:
  explicit Store(const rt::Settings& settings)
      : mapper_(settings, rt::CurrentUserName()),
        data_dir_("C:" + settings.root_path + settings.data_subdir + "\\"),
        rm_(rt::StoreOptionsFor(settings), [](const std::string& path) { return std::optional<std::string>(path); }) {}

  const std::string& Fault() const { return rm_.StoreFault(); }

  // The file number of `file`, opened on first use; 0 with error set when it
  // cannot be opened.
  int Open(const std::string& file, std::string& error) {
    auto it = numbers_.find(file);
    if (it != numbers_.end()) return it->second;
    const std::optional<std::string> host = mapper_.ToHost(data_dir_ + file);
    if (!host) {
      error = file + ": no place for it in the installation's data folder";
      return 0;
    }
    const int number = static_cast<int>(numbers_.size()) + 1;
    std::string key = *host + '\0', data(1, '\0');
    const int s = rm_.Call(op::kOpen, key, recman::kOpenNormal, data, number);
    if (s != status::kOk) {
      error = "cannot open " + file + " (" + *host + "): status " + std::to_string(s) + " (" +
              recman::StatusText(s) + ")";
      return 0;
    }
    numbers_[file] = number;
    return number;
  }

  // The stored record of `file` with `key` on key path `key_number`;
  // a store fault is kept in error and reads as no record.
  std::optional<std::string> Find(const std::string& file, int key_number, const std::string& key) {
    const int number = Open(file, error_);
    if (number == 0) return std::nullopt;
    std::string k = key, data(32767, ' ');
    const int s = rm_.Call(op::kGetEqual, k, key_number, data, number);
    if (s == status::kOk) return data;
    if (s != status::kKeyNotFound && error_.empty())
      error_ = "cannot read " + file + ": status " + std::to_string(s) + " (" + recman::StatusText(s) + ")";
    return std::nullopt;
  }
  const std::string& ReadError() const { return error_; }

  // Whether `file` holds `record` byte for byte: the records with its
  // first key's value are walked.
  bool Holds(const std::string& file, const std::string& record, const recman::KeySpec& first_key) {
    const int number = Open(file, error_);
    if (number == 0) return false;
    const std::string value = company::KeyValue(record, first_key);
    std::string key = value, data(32767, ' ');
    for (int s = rm_.Call(op::kGetEqual, key, 0, data, number); s == status::kOk;
         s = rm_.Call(op::kGetNext, key, 0, data, number)) {
      if (key.substr(0, value.size()) != value) break;
      if (data.compare(0, record.size(), record) == 0) return true;
    }
    return false;
  }

  // Inserts every record in one transaction; "" when all are in.
  std::string InsertAll(const std::vector<company::Record>& records) {
    std::string key, data, error;
    for (const company::Record& r : records)
      if (Open(r.file, error) == 0) return error;
    int s = rm_.Call(op::kBeginTransaction, key, 0, data, 0);
    if (s != status::kOk) return "cannot begin a transaction: status " + std::to_string(s);
    for (const company::Record& r : records) {
      std::string record = r.bytes;
      key.assign(255, ' ');
      s = rm_.Call(op::kInsert, key, 0, record, numbers_[r.file]);
      if (s != status::kOk) {
        rm_.Call(op::kAbortTransaction, key, 0, data, 0);
        return "line " + std::to_string(r.line) + ": " + r.file + ": insert failed: status " + std::to_string(s) +
               " (" + recman::StatusText(s) + ")";
      }
    }
    s = rm_.Call(op::kEndTransaction, key, 0, data, 0);
    return s == status::kOk ? "" : "cannot commit the load: status " + std::to_string(s);
  }

 private:
  rt::DosPathMapper mapper_;
  std::string data_dir_;
  recman::RecordManager rm_;
  std::map<std::string, int> numbers_;
  std::string error_;
};

int Load(const std::string& home, const std::string& description) {
  std::string error;
  const std::optional<rt::Settings> settings = rt::LoadSettings(home, error);
  if (!settings) return Refuse(error);
  Store store(*settings);
  if (!store.Fault().empty()) return Refuse(store.Fault());
  const company::StoredRecord stored = [&store](const std::string& file, int key_number, const std::string& key) {
    return store.Find(file, key_number, key);
  };
  std::vector<company::Record> records;
  if (!company::ReadDescription(description, stored, records, error)) return Refuse(error + "; nothing was loaded");
  const company::StoredSame stored_same = [&store](const std::string& file, const std::string& record) {
    return store.Holds(file, record, company::KeysOf(file).keys[0]);
  };
  const std::vector<std::string> conflicts = company::KeyConflicts(description, records, stored, stored_same);
  if (!store.ReadError().empty()) return Refuse(store.ReadError() + "; nothing was loaded");
  if (!conflicts.empty()) {
    std::cerr << "company_load: " << conflicts.size()
              << " records of the description have keys that are already taken; nothing was loaded:\n";
    for (const std::string& c : conflicts) std::cerr << "  " << c << "\n";
    return 1;
  }
  error = store.InsertAll(records);
  if (!error.empty()) return Refuse(description + ": " + error + "; nothing was loaded");
  std::cout << "loaded " << records.size() << " records from " << description << " into " << settings->home << "\n";
  return 0;
}

int Check(const std::string& description) {
  std::vector<company::Record> records;
  std::string error;
  if (!company::ReadDescription(description, NothingStored, records, error)) return Refuse(error);
  const std::vector<std::string> conflicts =
      company::KeyConflicts(description, records, NothingStored, [](const std::string&, const std::string&) {
        return false;
      });
  for (const std::string& c : conflicts) std::cerr << "company_load: " << c << "\n";
  return conflicts.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Loads a company's description into an installation, all or nothing.", "company_load"};
  std::vector<std::string> args;
  bool check = false, fields = false;
  app.add_option("arguments", args, "<installation folder> <company.toml>; with --check <company.toml>; "
                                    "with --fields <FILE>")
      ->required()
      ->expected(1, 2);
  auto* check_flag = app.add_flag("--check", check, "only check the description against the layouts");
  app.add_flag("--fields", fields, "list the fields a record of FILE may give")->excludes(check_flag);
  if (const int status = tools::ParseCommandLine(app, argc, argv); status >= 0) return status;
  if (args.size() != (check || fields ? 1u : 2u))
    return tools::UsageError(app, check || fields ? "one argument goes with --check and --fields"
                                                  : "an installation folder and a description are wanted");
  if (fields) {
    std::string out;
    if (!company::DescribeFields(args[0], out)) return Refuse(args[0] + ": no such file");
    std::cout << out;
    return 0;
  }
  return check ? Check(args[0]) : Load(args[0], args[1]);
}
