// A fresh copy of the demo installation for the invoice entry programs'
// end-to-end tests, with the programs of this build; recutil on its store.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "recman/test_support.h"
#include "records/invoice_record.h"
#include "tests/e2e/harness.h"

namespace e2e {

class DemoInstallation {
 public:
  // `billing_program`, when given, is the program started in MIVOBILL's
  // place (a full path). With `backend` kServer the store is moved onto a
  // database of its own on the test server (none: the test is to skip).
  explicit DemoInstallation(const std::string& billing_program = "",
                            recman::testing::Backend backend = recman::testing::Backend::kSqlite);

  // The host path of data file `name` of the demo company.
  std::string Data(const std::string& name) const { return inst_.Path("c/SUITE/DATA/" + name); }

  // recutil with `args` on the installation's store; its output. Fails the
  // test when recutil does.
  std::string Recutil(const std::string& args) const;
  // The records of data file `name` along its key 0.
  std::vector<std::string> Records(const std::string& name) const;
  // The invoice headers of MIVOHDR by their TRANS number.
  std::map<std::string, records::InvoiceHeaderRecord> Headers() const;
  // MIVOLIN's lines of invoice `trans`, in key order.
  std::vector<records::InvoiceLineRecord> Lines(const std::string& trans) const;
  // Replaces a control file's records by `hex_records` (one a line).
  void ReplaceControlFile(const std::string& name, const std::string& hex_records) const;

  const Installation& inst() const { return inst_; }

 private:
  std::unique_ptr<recman::testing::TestStore> server_;  // outlives every program of inst_
  Installation inst_;
};

}  // namespace e2e
