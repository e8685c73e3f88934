// The record-manager files of the demo installation: where each lies, its
// record length and keys (a recutil description), and the fields that the
// company description may fill, at their 1-based positions. The suite's own
// billing format and invoice files are written through their codecs
// instead (demo_gen.cpp).
#pragma once

#include <string>
#include <vector>

namespace demo {

enum class Kind { kText, kInt16, kSingle, kReal };

struct Field {
  std::string name;
  int pos;
  int width;  // texts; numbers take their own width
  Kind kind = Kind::kText;
};

struct FileSpec {
  std::string name;     // the file name, also the section of the description
  std::string location; // below the installation
  int length;
  std::string keys;     // recutil's key words
  std::vector<Field> fields;
  std::vector<int> zero_reals;  // 8-byte reals a new record holds as 0
};

// Every file of the demo, record-manager layouts included for the files
// the description leaves empty.
const std::vector<FileSpec>& DemoFiles();

}  // namespace demo
