// Makes the demo's forms, data dictionary and printer definitions from
// their description. Usage: forms_gen <forms.toml> <output folder>
// Writes, per file, <NAME>.desc (its place below the installation and its
// recutil description) and <NAME>.rec (its records in hex, one a line),
// beside demo_gen's files, for make_home.sh to load.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "demo/forms_builder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: forms_gen <forms.toml> <output folder>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<forms_builder::BuiltFile> files;
  std::string error;
  if (!in || !forms_builder::BuildFormsFiles(text.str(), files, error)) {
    std::cerr << argv[1] << ": " << (in ? error : "cannot be read") << "\n";
    return 1;
  }
  const std::filesystem::path out = argv[2];
  std::filesystem::create_directories(out);
  for (const forms_builder::BuiltFile& f : files) {
    std::ofstream(out / (f.name + ".desc")) << "# location: " << f.location << "\n" << f.description << "\n";
    if (f.records.empty()) continue;
    std::ofstream rec(out / (f.name + ".rec"));
    for (const std::string& r : f.records) {
      for (unsigned char c : r) rec << "0123456789ABCDEF"[c >> 4] << "0123456789ABCDEF"[c & 15];
      rec << "\n";
    }
  }
  return 0;
}
