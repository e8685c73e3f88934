// The control records: JCONE, the job-cost control file, and ARONE, the
// receivables control file. Each keeps its records under a two-character
// code (key 0), and the records of one file share the positions after it.
#pragma once

#include <string>

#include "records/field_table.h"

namespace records {

inline constexpr int kControlRecordLength = 255;

// JCONE: "R2" the five job-number levels (level<i>_length, level<i>_short,
// level<i>_long), "R3" the cost types 1-13 (type<i>_flags, type<i>_name,
// type<i>_code), "R9" the billing level (billing_level).
const Layout<NoMembers>& JobCostControlLayout();

// ARONE "R9", as far as the suite reads it: the numbers the next invoice
// and the next TRANS take.
struct ReceivablesControlRecord {
  std::string code;
  float next_invoice = 0;
  float next_trans = 0;
};
const Layout<ReceivablesControlRecord>& ReceivablesControlLayout();

}  // namespace records
