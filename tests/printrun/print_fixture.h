// The print runs' test installation: the demo's forms, dictionary and
// printers (built from demo/forms.toml), invoice files with a few stored
// invoices, the receivables control, level-description and code-text
// files, and a hand-over area set as the print front end sets it before
// it starts a print run (files 2, 3 and 4 open, the form page loaded and
// prepared, the print parameters filled).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formslib/forms_area.h"
#include "records/invoice_record.h"
#include "tests/printrun/test_invoices.h"
#include "tests/e2e/harness.h"

namespace printrun::testing {

// A printer port of the test installation whose device file refuses every
// write (/dev/full).
inline constexpr const char* kFullPort = "LPT3";
// A printer port of the test installation whose output goes nowhere
// (/dev/null), for runs of many invoices.
inline constexpr const char* kNullPort = "LPT5";
// A printer port of the test installation that prints through the system
// spooler, which is not installed there: its jobs stay in the spool folder.
inline constexpr const char* kSpooledPort = "LPT4";

// The installation of a test program, as SUITE_HOME: the printer port
// LPT1 (a file of the spool folder), kFullPort, kNullPort, kSpooledPort and, with `faults`, the
// record manager's test faults.
std::unique_ptr<e2e::Installation> MakePrintInstallation(bool faults);

inline constexpr const char* kWorkDir = "C:\\SUITE\\WORK\\";
// The printed-invoice list is the user's own: it lies on the per-user drive.
inline constexpr const char* kListDir = "W:\\SUITE\\WORK\\";

// Sets the area as the front end does before it starts a print run
// (files 2, 3 and 4 already open): page `page` of the demo form loaded and
// prepared, and the parameters of action `action` to `device`. `status` is
// the form load's.
void SetUpRun(forms::FormsCommon& area, int action, int page, int device, const std::string& output_file,
              int16_t& status);

class PrintFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void SetUpFiles();
  void TearDown() override;

  // Makes the invoice files afresh with these invoices, and ARONE with
  // "R9" holding `next_invoice` (0: no "R9").
  void StoreInvoices(const std::vector<TestInvoice>& invoices, float next_invoice = 1001);
  // Loads page `page` of the demo form into the area (closing the form's
  // files first) and sets the parameters of a print to `device`.
  void PrepareRun(int action, int page, int device, const std::string& output_file = "INV");
  // The next `count` calls of `operation` on data file `name` ("*": any
  // file, and the operations that name none) give `status`.
  void ArmFault(const std::string& name, int operation, int status, int count = 1);
  // Headless keys for the message boxes the run shows.
  void Keys(const std::string& script);

  // The host text of a file below the work folder or the printer folder.
  std::string WorkFile(const std::string& name) const;
  std::string PrinterFile(const std::string& name) const;
  // The list file's records.
  std::vector<std::string> ListRecords() const;
  void WriteListRecords(const std::vector<std::string>& records) const;
  // "R9"'s next-invoice value, or -1 when there is none.
  float StoredNextInvoice();
  // The invoice number stored in the header of TRANS `trans`.
  std::string StoredInvoiceNumber(const std::string& trans);

  forms::FormsCommon area;
};

// The host path of a file of the work folder.
std::string HostWorkPath(const std::string& name);
// The screen's rows as one text.
std::string ScreenText();
// `text` with today's date (MMDDYY) replaced by "TODAY ".
std::string WithoutToday(std::string text);
// The expected output file `name` in the fixtures folder.
std::string Golden(const std::string& name);

}  // namespace printrun::testing
