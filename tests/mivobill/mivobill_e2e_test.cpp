// MIVOBILL end to end: the receivables menu starts MIVO, which hands over
// to the invoice entry program, on a fresh copy of the demo installation.
// Key scripts add, find, change and delete invoices; the stored headers,
// lines and the TRANS counter are read back with recutil.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "recman/record_text.h"
#include "records/control_records.h"
#include "records/invoice_record.h"
#include "tests/e2e/harness.h"
#include "tests/mivo/demo_installation.h"

namespace {

using records::InvoiceHeaderRecord;
using records::InvoiceLineRecord;

// Some screen of the log shows `text` on row `row`.
bool RowShows(const std::string& log, int row, const std::string& text) {
  for (const std::string& dump : e2e::Dumps(log))
    if (e2e::Row(dump, row).find(text) != std::string::npos) return true;
  return false;
}
bool LastRowShows(const e2e::RunResult& r, int row, const std::string& text) {
  return e2e::Row(r.screen, row).find(text) != std::string::npos;
}

// The header of an invoice for job HILL01, phase ELEC (format RT, with
// retainage): the job and its customer looked up, the TRANS proposed,
// then the invoice, age, from and thru dates typed.
const char* const kHillcrestHeader = "HILL01ELEC<Enter><Enter><Enter><Enter>040196040196030196033196";
// One line typed on the detail screen.
const char* const kTypedLine = "<Alt-3>HILL01ELEC01000001<Enter>033196LEXTRA WORK<Enter>";
// Job RIVR02, phase SITE (format CP: its cost lines filled in detail).
const char* const kRiversideHeader = "RIVR02SITE<Enter><Enter><Enter><Enter>040196040196010196033196";

class MivobillRoad : public ::testing::Test {
 protected:
  // The menu's invoice entry with `keys` in MIVOBILL; Esc to the menu and
  // out of it.
  e2e::RunResult Session(const std::string& keys) const {
    return demo.inst().Run("TOLVIN", "1" + keys + "<Esc><Esc>");
  }
  // The same without leaving: the run ends with the script, its last
  // screen MIVOBILL's.
  e2e::RunResult Look(const std::string& keys) const { return demo.inst().Run("TOLVIN", "1" + keys); }

  std::vector<std::string> Records(const std::string& file) const { return demo.Records(file); }
  // MIVOHDR by TRANS number.
  std::map<std::string, records::InvoiceHeaderRecord> Headers() const { return demo.Headers(); }
  std::vector<records::InvoiceLineRecord> Lines(const std::string& trans) const { return demo.Lines(trans); }

  // The next TRANS number of ARONE "R9".
  float Counter() const {
    for (const std::string& r : Records("ARONE"))
      if (r.substr(0, 2) == "R9") return records::TransCounterFromControlRecord(r, 0);
    return -1;
  }

  e2e::DemoInstallation demo;
};

TEST_F(MivobillRoad, AnInvoiceAddedFoundChangedTwiceAndDeleted) {
  ASSERT_EQ(Headers().size(), 1u);  // the demo's invoice 00042 of job OAKS03
  ASSERT_EQ(Counter(), 43);

  // Add: the progress bill of the retainage format on the billing page,
  // to the cent; a line typed; the invoice stored with the TRANS proposed.
  e2e::RunResult r = Look(std::string(kHillcrestHeader) + "<Alt-2>" + kTypedLine + "<Alt-1><F1>");
  EXPECT_TRUE(RowShows(r.log, 15, "│43      │")) << "the TRANS number proposed";
  EXPECT_TRUE(RowShows(r.log, 8, "CONTRACT EARNED TO DATE            ║    114,500.00║"));
  EXPECT_TRUE(RowShows(r.log, 9, "LESS PREVIOUSLY BILLED             ║     60,000.00║"));
  EXPECT_TRUE(RowShows(r.log, 10, "BILLED THIS PERIOD                 ║     54,500.00║"));
  EXPECT_TRUE(RowShows(r.log, 11, "LESS RETAINAGE                     ║     -5,450.00║"));
  EXPECT_TRUE(RowShows(r.log, 12, "AMOUNT DUE THIS INVOICE            ║     49,050.00║"));
  // After the Add the screens are empty for the next invoice.
  EXPECT_TRUE(LastRowShows(r, 6, "►JOB       ◄│                          │")) << r.screen;
  EXPECT_TRUE(LastRowShows(r, 15, "►TRANS    ◄│        │"));
  auto headers = Headers();
  ASSERT_EQ(headers.count("00043"), 1u) << r.screen;
  const InvoiceHeaderRecord added = headers["00043"];
  EXPECT_EQ(added.job_number.substr(0, 10), "HILL01ELEC");
  EXPECT_EQ(added.customer_number, "00125");
  EXPECT_EQ(added.billing_key, "RT");
  EXPECT_EQ(added.from_date + added.thru_date, "030196033196");
  const double bill[] = {0, 114500.00, 60000.00, 54500.00, -5450.00, 49050.00};
  for (int k = 1; k <= 5; ++k) EXPECT_DOUBLE_EQ(added.results[static_cast<size_t>(k)], bill[k]) << k;
  EXPECT_EQ(added.inputs[1][1], 240000.0);  // the contract
  EXPECT_EQ(added.inputs[1][2], 18500.0);   // and its change order
  std::vector<InvoiceLineRecord> lines = Lines("00043");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].job_number.substr(0, 18), "HILL01ELEC01000001");
  EXPECT_EQ(lines[0].date, "033196");
  EXPECT_EQ(lines[0].description.substr(0, 10), "EXTRA WORK");
  EXPECT_EQ(Counter(), 44);

  // A second invoice, of the cost-plus format: its lines filled in detail
  // from the job's costs when the bill is computed at the Add.
  r = Session(std::string(kRiversideHeader) + "<F1>");
  EXPECT_EQ(r.exit_code, 0) << r.screen;
  EXPECT_NE(r.log.find("RETURNING TO MENU"), std::string::npos);
  headers = Headers();
  ASSERT_EQ(headers.count("00044"), 1u) << r.screen;
  lines = Lines("00044");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].job_number.substr(0, 14), "RIVR02SITE0100");
  EXPECT_EQ(lines[0].document, "PR0122");
  EXPECT_EQ(Counter(), 45);
  r = Look(kRiversideHeader);
  EXPECT_TRUE(LastRowShows(r, 15, "│45      │")) << "the next TRANS proposed";

  // Found again: Inquire by the job, First and Next by the job key.
  r = Look("<Alt-I>HILL01<F1>");
  EXPECT_TRUE(LastRowShows(r, 15, "│00043   │")) << r.screen;
  EXPECT_TRUE(LastRowShows(r, 23, "INVOICE TOTAL:   54,500.00"));
  r = Look("<Alt-I>RIVR02<F1><Alt-F><F1>");
  EXPECT_TRUE(LastRowShows(r, 15, "│00043   │")) << r.screen;  // HILL01 sorts first
  r = Look("<Alt-I>HILL01<F1><Alt-N><F1>");
  EXPECT_TRUE(LastRowShows(r, 15, "│00042   │")) << r.screen;  // then OAKS03
  r = Look("<Alt-I>RIVR02<F1><Alt-N><F1>");
  EXPECT_TRUE(RowShows(r.log, 25, "   END OF KEY - 'JOB")) << r.screen;

  // Changed twice in one session: the status, then the buyer's P.O.
  r = Session("<Alt-I>HILL01<F1><Alt-C><Enter><Enter><Enter><Enter><Enter>P<F1>"
              "<Enter><Enter><Enter><Enter><Enter>S<F1>");
  headers = Headers();
  EXPECT_EQ(headers["00043"].status, "S ") << r.screen;
  EXPECT_EQ(headers["00043"].results, added.results);  // the stored bill kept
  EXPECT_EQ(Lines("00043").size(), 1u);
  EXPECT_EQ(Counter(), 45);

  // Deleted with its lines; the other invoices stay.
  r = Session("<Alt-I>HILL01<F1><Alt-D><F1>");
  headers = Headers();
  EXPECT_EQ(headers.count("00043"), 0u) << r.screen;
  EXPECT_EQ(headers.count("00042"), 1u);
  EXPECT_EQ(headers.count("00044"), 1u);
  EXPECT_TRUE(Lines("00043").empty());
  EXPECT_FALSE(Lines("00044").empty());
  EXPECT_EQ(r.exit_code, 0);
}

}  // namespace
