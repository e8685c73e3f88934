// The stored invoices of the print runs' tests: a header and its lines
// made from a few readable values.
#pragma once

#include <string>
#include <vector>

#include "records/invoice_record.h"

namespace printrun::testing {

// An invoice of the fixture: its header and lines.
struct TestInvoice {
  records::InvoiceHeaderRecord header;
  std::vector<records::InvoiceLineRecord> lines;
};

// A header with TRANS `trans`, status `status`, dated `date` (MMDDYY), for
// customer `name`, with `line_count` lines of amount 100.00, 200.00, ...
TestInvoice MakeInvoice(const std::string& trans, const std::string& status, const std::string& date,
                        const std::string& name, int line_count);

}  // namespace printrun::testing
