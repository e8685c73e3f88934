// The fixture of the look-up tests and the field engine's: the entry
// fixture with the job master, the customer file, the receivables code
// files and the code texts open under their numbers, holding one example
// job with its customer, levels, job income records and billing format.
#pragma once

#include "billing/billing_engine.h"
#include "billing/entry_test_support.h"

namespace billing::testing {

// The example job of the look-ups: first level 100200 (customer 00125,
// format "RT"), its area 0010 and change order 01; job 100300 names a
// customer that does not exist.
inline constexpr const char* kJob = "100200";
inline constexpr const char* kJobWithoutCustomer = "100300";
inline constexpr const char* kCustomer = "00125";

class LookUpFixture : public EntryFixture {
 public:
  LookUpFixture();

  BillingEngine engine{f};

  // The field tables of screen 1 fitted again after SetJobLevels.
  void FitTables();
  // Arrival at header field `field` after the field before it (RecordOp
  // get equal, as on arrival in the field engine).
  void Arrive(int field);
  // The characters of screen row `row` from `column` on, `width` of them.
  static std::string ScreenText(int row, int column, int width);
};

}  // namespace billing::testing
