// A company's own installation in a real terminal: made from the starting
// description (demo/company-start.toml) as ./suite new-installation
// --company makes it, the built receivables menu TOLVIN runs under tmux and
// is typed into key by key. An invoice is entered against the company's
// job, printed to a disk file and posted; the printed file and the records
// posting wrote are the company's. On the SQLite store and on the server
// store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recman/test_support.h"
#include "records/jobcost_files.h"
#include "records/receivables_records.h"
#include "tests/e2e/harness.h"
#include "tests/road/road_support.h"

namespace {

using recman::testing::Backend;

class CompanyTerminal : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (!road::HaveTmux()) GTEST_SKIP() << "tmux is not here";
    RECMAN_SKIP_WITHOUT_SERVER(GetParam());
    if (GetParam() == Backend::kServer) server_ = std::make_unique<recman::testing::TestStore>(GetParam());
    ASSERT_TRUE(inst_.MakeNewFromCompany(DEMO_SOURCE_DIR "/company-start.toml", server_ ? server_->name() : ""));
  }

  std::vector<std::string> Records(const std::string& name) const {
    return e2e::DumpedRecords(inst_.Recutil("dump " + inst_.Path("c/SUITE/DATA/" + name)));
  }

  std::unique_ptr<recman::testing::TestStore> server_;  // outlives every program of inst_
  e2e::Installation inst_;
};

TEST_P(CompanyTerminal, AnInvoiceOfTheCompanysJobEnteredPrintedToDiskAndPosted) {
  ASSERT_TRUE(Records("AROPEN").empty());
  road::Terminal t(inst_, "TOLVIN");
  t.WaitFor("Invoice Entry");

  // Job JOB001, phase GENL: its customer and billing format PB come from
  // the job; the format bills half the contract, less a tenth retained.
  t.Keys("1");
  t.WaitFor("<F1>=Process");
  t.Script("JOB001GENL<Enter><Enter><Enter><Enter>040196040196010196033196<F1>");
  ASSERT_TRUE(road::WaitUntil([&] { return Records("MIVOHDR").size() == 1; })) << t.Pane();
  const std::string header = Records("MIVOHDR")[0];
  EXPECT_EQ(header.substr(0, 20), "JOB001GENL          ") << header;
  EXPECT_EQ(header.substr(20, 23), "00001FIRST CUSTOMER INC") << header;
  t.Keys("Escape");
  t.WaitFor("Invoice Entry", "<F1>=Process");

  // Printed to disk file INV with the offered parameters and form; the
  // viewer shows it.
  t.Keys("3");
  t.WaitFor("INVOICE SELECTION");
  t.Script("<Enter><Enter><Enter><Enter><Enter>");
  t.WaitFor("OUTPUT SELECTION (QUILLSET)");
  t.Script("<Down><Down><Enter>");
  t.WaitFor("output file name");
  t.Script("INV<Enter>");
  t.WaitFor(" C:\\SUITE\\UTIL\\INV.OUT");
  const std::string printed = e2e::ReadFile(inst_.Path("c/SUITE/UTIL/INV.OUT"));
  EXPECT_TRUE(road::Has(printed, "Invoice No.:  00001")) << printed;
  EXPECT_TRUE(road::Has(printed, "FIRST CUSTOMER INC")) << printed;
  EXPECT_TRUE(road::Has(printed, "1 MAIN STREET")) << printed;
  EXPECT_TRUE(road::Has(printed, "BILLED THIS PERIOD                        50,000.00")) << printed;
  EXPECT_TRUE(road::Has(printed, "AMOUNT DUE THIS INVOICE                   45,000.00")) << printed;
  t.Keys("Escape");
  t.WaitFor("REPRINT", "INV.OUT");

  // Posted: the invoice leaves the entry files for the receivables of the
  // company's customer.
  t.Script(road::kPost);
  ASSERT_TRUE(road::WaitUntil([&] { return Records("MIVOHDR").empty(); })) << t.Pane();
  t.WaitFor("Invoice Entry", "REPRINT");
  t.Keys("Escape");
  EXPECT_TRUE(t.Ended()) << "the menu did not end on Esc";

  // The customer's receivables: the bill, numbered as the invoice, and
  // the retainage as a transaction of the next number; the job's costs
  // hold the same amounts.
  EXPECT_TRUE(Records("MIVOLIN").empty());
  std::vector<std::string> posted;
  for (const std::string& r : Records("AROPEN")) {
    const auto tr = records::ReceivablesTransactionRecord::Unpack(r);
    posted.push_back(tr.number + " " + tr.apply_to + " " + tr.customer_number + " " + tr.kind + " " +
                     std::to_string(tr.amount) + " " + std::to_string(tr.open_amount));
  }
  EXPECT_EQ(posted, (std::vector<std::string>{"00001 00001 00001 I 50000.000000 50000.000000",
                                              "00002 00002 00001 I -5000.000000 -5000.000000"}));
  double job_billed = 0;
  for (const std::string& r : Records("JCCURTRN")) {
    const auto tr = records::CostTransactionRecord::Unpack(r);
    const std::string number = tr.reference.substr(0, 5);
    if (number == "00001" || number == "00002") job_billed += tr.amount;
  }
  EXPECT_NEAR(job_billed, 45000.00, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Stores, CompanyTerminal, ::testing::ValuesIn(recman::testing::Backends()),
                         recman::testing::BackendTestName);

}  // namespace
