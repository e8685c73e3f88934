#include "tests/mivo/demo_installation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "recman/record_text.h"

namespace e2e {
namespace {

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

}  // namespace

DemoInstallation::DemoInstallation(const std::string& billing_program) {
  const std::string cmd = std::string(DEMO_SOURCE_DIR "/make_home.sh --replace " DEMO_SOURCE_DIR " ") +
                          SUITE_BIN_DIR + " " + inst_.home() + " " DEMO_STORE_DIR " >/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::filesystem::create_directories(inst_.Path("tmp"));
  std::string settings = ReadFile(inst_.Path("suite.toml"));
  settings = Replace(settings, "bin = \"../bin\"", "bin = \"" SUITE_BIN_DIR "\"");
  if (!billing_program.empty())
    settings = Replace(settings, "MIVOBILL = \"MIVOBILL\"", "MIVOBILL = \"" + billing_program + "\"");
  WriteFile(inst_.Path("suite.toml"), settings);
}

std::string DemoInstallation::Recutil(const std::string& args) const {
  const std::string cmd = SUITE_BIN_DIR "/recutil --store " + inst_.Path("store/suite.db") + " " + args;
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) {
    ADD_FAILURE() << cmd;
    return out;
  }
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  EXPECT_EQ(pclose(p), 0) << cmd;
  return out;
}

std::vector<std::string> DemoInstallation::Records(const std::string& name) const {
  std::vector<std::string> out;
  std::istringstream lines(Recutil("dump " + Data(name)));
  for (std::string line; std::getline(lines, line);) {
    std::string record, error;
    if (recman::TextToRecord(line, &record, &error)) out.push_back(record);
  }
  return out;
}

std::map<std::string, records::InvoiceHeaderRecord> DemoInstallation::Headers() const {
  std::map<std::string, records::InvoiceHeaderRecord> out;
  for (const std::string& r : Records("MIVOHDR")) {
    records::InvoiceHeaderRecord h = records::UnpackInvoiceHeader(r);
    out[h.trans] = h;
  }
  return out;
}

std::vector<records::InvoiceLineRecord> DemoInstallation::Lines(const std::string& trans) const {
  std::vector<records::InvoiceLineRecord> out;
  for (const std::string& r : Records("MIVOLIN")) {
    records::InvoiceLineRecord l = records::UnpackInvoiceLine(r);
    if (l.trans == trans) out.push_back(l);
  }
  return out;
}

void DemoInstallation::ReplaceControlFile(const std::string& name, const std::string& hex_records) const {
  Recutil("delete " + Data(name));
  Recutil("create " + Data(name) + " length 255 key 1+2");
  WriteFile(inst_.Path("records.hex"), hex_records);
  Recutil("load --hex " + Data(name) + " " + inst_.Path("records.hex"));
}

}  // namespace e2e
