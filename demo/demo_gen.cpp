// Makes the demo company's record-manager files from its description, or
// every file of the system empty for a new installation.
// Usage: demo_gen <company.toml> <output folder>
//        demo_gen --empty <output folder>
// Writes, per file, <NAME>.desc (its place below the installation and its
// recutil description) and <NAME>.rec (its records in hex, one a line; none
// for an empty file), which make_home.sh loads into the installation's
// store.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "demo/company_description.h"
#include "recman/record_text.h"
#include "recman/tool_cli.h"
#include "records/file_layouts.h"

namespace {

// Every file of the demo lies in the installation's data folder.
void WriteAll(const std::filesystem::path& out, const std::vector<company::Record>& described) {
  std::map<std::string, std::vector<std::string>> records;
  for (const company::Record& r : described) records[r.file].push_back(r.bytes);
  std::filesystem::create_directories(out);
  for (const records::FileLayout& layout : records::FileLayouts()) {
    std::ofstream desc(out / (layout.name + ".desc"));
    desc << "# location: c/SUITE/DATA/" << layout.name << "\n" << layout.Description() << "\n";
    if (records[layout.name].empty()) continue;
    std::ofstream rec(out / (layout.name + ".rec"));
    for (const std::string& r : records[layout.name]) rec << recman::RecordToHex(r) << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the record-manager files of an installation as descriptions and records for make_home.sh.",
               "demo_gen"};
  std::vector<std::string> args;
  bool empty = false;
  app.add_option("arguments", args, "<company.toml> <output folder>, or with --empty the output folder only")
      ->required()
      ->expected(1, 2);
  app.add_flag("--empty", empty, "every file of the system without records, for a new installation");
  if (const int status = tools::ParseCommandLine(app, argc, argv); status >= 0) return status;
  if (args.size() != (empty ? 1u : 2u))
    return tools::UsageError(app, empty ? "only the output folder goes with --empty"
                                        : "a company description and an output folder are wanted");
  std::vector<company::Record> described;
  if (!empty) {
    std::string error;
    const auto nothing_stored = [](const std::string&, int, const std::string&) -> std::optional<std::string> {
      return std::nullopt;
    };
    if (!company::ReadDescription(args[0], nothing_stored, described, error)) {
      std::cerr << error << "\n";
      return 1;
    }
  }
  try {
    WriteAll(args.back(), described);
  } catch (const std::exception& e) {
    std::cerr << args.back() << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
