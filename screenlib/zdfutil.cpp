// zdfutil: makes the records of a zoom definition file from a readable
// description (screenlib/zoom_description.h), as record lines that
// "recutil load" reads.
//
//   zdfutil DESCRIPTION OUTPUT     writes OUTPUT ("-": standard output)
//   zdfutil --check DESCRIPTION    only reads the description
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "recman/record_text.h"
#include "screenlib/zoom_description.h"

namespace {

int Usage() {
  std::cerr << "usage: zdfutil DESCRIPTION OUTPUT|-\n"
               "       zdfutil --check DESCRIPTION\n"
               "Makes the records of a zoom definition file (1008 bytes, key 1+21) as\n"
               "record lines for \"recutil load\".\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  const std::string first = argv[1];
  const bool check = first == "--check";
  const std::string description = check ? argv[2] : first;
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
  const std::string output = argv[2];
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
