// The fixture of invoice entry's tests: the billing engine's installation
// and files, the invoice header and line files open under MIVO's numbers,
// the entry screens' field tables as MIVO builds them, and a headless
// screen.
#pragma once

#include <string>
#include <vector>

#include "billing/engine_test_support.h"
#include "billing/entry_state.h"

namespace billing::testing {

class EntryFixture : public BillingFixture {
 public:
  EntryFixture();

  InvoiceEntryState state;

  // Screen-1 field `field` := `text` (row 1).
  void SetHeaderField(int field, const std::string& text);
  std::string HeaderField(int field) const;
  // The records of an invoice file along key 0, in key order.
  std::vector<std::string> Records(int file);
  // The screen's row (1-25) as text.
  static std::string ScreenRow(int row);
};

}  // namespace billing::testing
