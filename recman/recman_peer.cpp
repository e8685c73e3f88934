// A second user of a store, for the tests that need two processes: reads
// calls from stdin, one a line, runs each on its own RecordManager and
// answers with a line. The store is argv[1]; "faults" as argv[2] switches
// fault injection on.
//
//   call OP FILE KEYNUM KEYHEX DATAHEX  ->  STATUS KEYHEX DATAHEX
//   await MS                            ->  0 - -   (the lock delay after a refusal)
//
// "-" stands for an empty hex text. The peer ends at the end of its input.
#include <iostream>
#include <sstream>
#include <string>

#include "recman/record_text.h"
#include "recman/test_support.h"

namespace {

std::string Hex(const std::string& bytes) { return bytes.empty() ? "-" : recman::RecordToHex(bytes); }

bool Bytes(const std::string& hex, std::string* out) {
  std::string error;
  if (hex == "-") {
    out->clear();
    return true;
  }
  return recman::HexToRecord(hex, out, &error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const bool faults = argc > 2 && std::string(argv[2]) == "faults";
  recman::RecordManager rm(recman::testing::TestOptions(argv[1], faults),
                           recman::testing::UpperCaseLocation);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string word, key_hex, data_hex, key, data;
    int op = 0, file = 0, key_number = 0;
    if (line.starts_with("await ")) {
      rm.AwaitLockHolder(std::stoi(line.substr(6)));
      std::cout << "0 - -" << std::endl;
      continue;
    }
    if (!(in >> word >> op >> file >> key_number >> key_hex >> data_hex) || word != "call" ||
        !Bytes(key_hex, &key) || !Bytes(data_hex, &data)) {
      std::cout << "bad" << std::endl;
      continue;
    }
    const int status = rm.Call(op, key, key_number, data, file);
    std::cout << status << " " << Hex(key) << " " << Hex(data) << std::endl;
  }
  return 0;
}
