// Makes the demo's forms, data dictionary and printer definitions from
// their description. Usage: forms_gen <forms.toml> <output folder>
// Writes, per file, <NAME>.desc (its place below the installation and its
// recutil description) and <NAME>.rec (its records in hex, one a line),
// beside demo_gen's files, for make_home.sh to load.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "demo/forms_builder.h"
#include "recman/record_text.h"
#include "recman/tool_cli.h"

int main(int argc, char** argv) {
  CLI::App app{"Writes the forms, data dictionary and printer definitions the suite ships for make_home.sh.",
               "forms_gen"};
  std::string description, output;
  app.add_option("description", description, "the forms description (forms.toml)")->required();
  app.add_option("output", output, "the output folder")->required();
  if (const int status = tools::ParseCommandLine(app, argc, argv); status >= 0) return status;
  std::ifstream in(description, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<forms_builder::BuiltFile> files;
  std::string error;
  if (!in || !forms_builder::BuildFormsFiles(text.str(), files, error)) {
    std::cerr << description << ": " << (in ? error : "cannot be read") << "\n";
    return 1;
  }
  const std::filesystem::path out = output;
  std::filesystem::create_directories(out);
  for (const forms_builder::BuiltFile& f : files) {
    std::ofstream(out / (f.name + ".desc")) << "# location: " << f.location << "\n" << f.description << "\n";
    if (f.records.empty()) continue;
    std::ofstream rec(out / (f.name + ".rec"));
    for (const std::string& r : f.records) rec << recman::RecordToHex(r) << "\n";
  }
  return 0;
}
