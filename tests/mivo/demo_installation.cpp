/*
 * Builds a demo installation for one test and reads its data files back through recutil; each
 * query dumps the file again, so it sees what the programs have stored up to that call.
 */
#include "tests/mivo/demo_installation.h"

#include <gtest/gtest.h>

namespace e2e {

DemoInstallation::DemoInstallation(const std::string& billing_program,
                                   recman::testing::Backend backend) {
  EXPECT_TRUE(MakeDemoHome(inst_, {.honour_faults = false}));
  // Without a test server server_ stays null and the store is left where MakeDemoHome put it.
  if (backend == recman::testing::Backend::kServer && recman::testing::ServerMissing().empty()) {
    server_ = std::make_unique<recman::testing::TestStore>(backend);
    EXPECT_TRUE(inst_.MoveStoreToServer(server_->name()));
  }
  if (!billing_program.empty())
    inst_.ChangeSetting("MIVOBILL = \"MIVOBILL\"", "MIVOBILL = \"" + billing_program + "\"");
}

std::string DemoInstallation::Recutil(const std::string& args) const {
  // Starts at -1 so that a status never filled in fails the check below.
  int status = -1;
  std::string out = inst_.Recutil(args, &status);
  EXPECT_EQ(status, 0) << "recutil " << args;
  return out;
}

std::vector<std::string> DemoInstallation::Records(const std::string& name) const {
  return DumpedRecords(Recutil("dump " + Data(name)));
}

std::map<std::string, records::InvoiceHeaderRecord> DemoInstallation::Headers() const {
  std::map<std::string, records::InvoiceHeaderRecord> out;
  for (const std::string& r : Records("MIVOHDR")) {
    records::InvoiceHeaderRecord h = records::UnpackInvoiceHeader(r);
    // Of two headers with the same TRANS the later one in key order is kept.
    out[h.trans] = h;
  }
  return out;
}

std::vector<records::InvoiceLineRecord> DemoInstallation::Lines(const std::string& trans) const {
  std::vector<records::InvoiceLineRecord> out;
  for (const std::string& r : Records("MIVOLIN")) {
    records::InvoiceLineRecord l = records::UnpackInvoiceLine(r);
    // The match is exact: "43" finds no line of invoice "00043".
    if (l.trans == trans) out.push_back(l);
  }
  return out;
}

void DemoInstallation::ReplaceControlFile(const std::string& name, const std::string& hex_records) const {
  // Deleted and created anew, so that none of the old records remain beside the loaded ones.
  Recutil("delete " + Data(name));
  Recutil("create " + Data(name) + " length 255 key 1+2");
  WriteFile(inst_.Path("records.hex"), hex_records);
  Recutil("load --hex " + Data(name) + " " + inst_.Path("records.hex"));
}

}  // namespace e2e
