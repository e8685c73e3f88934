// zdfutil: makes the records of a zoom definition file from a readable
// description (screenlib/zoom_description.h), as record lines that
// "recutil load" reads.
//
//   zdfutil DESCRIPTION OUTPUT     writes OUTPUT ("-": standard output)
//   zdfutil --check DESCRIPTION    only reads the description
//   zdfutil --help                 says so
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "recman/record_text.h"
#include "recman/tool_cli.h"
#include "screenlib/zoom_description.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Makes the records of a zoom definition file (1008 bytes, key 1+21) as record lines for "
      "\"recutil load\".",
      "zdfutil"};
  std::string description, output;
  bool check = false;
  app.add_flag("--check", check, "only read the description and report what is wrong in it");
  app.add_option("description", description, "the readable zoom description")->required();
  CLI::Option* output_option =
      app.add_option("output", output, "the file of record lines, - for standard output");
  if (const int status = tools::ParseCommandLine(app, argc, argv); status >= 0) return status;
  if (!check && output_option->count() == 0) return tools::UsageError(app, "an output file is wanted (or --check)");
  std::ifstream in(description, std::ios::binary);
  if (!in) {
    std::cerr << "zdfutil: cannot read " << description << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> records;
  std::string error;
  if (!screen::ParseZoomDescription(text.str(), records, error)) {
    std::cerr << "zdfutil: " << description << ": " << error << "\n";
    return 1;
  }
  if (check) return 0;
  std::string lines;
  for (const std::string& r : records) lines += recman::RecordToText(r) + "\n";
  if (output == "-") {
    std::cout << lines;
    return std::cout ? 0 : 1;
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << lines;
  out.flush();
  if (!out) {
    std::cerr << "zdfutil: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
