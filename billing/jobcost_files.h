// The job-cost files as the billing engine keeps them open, and the names
// of their record types (records/jobcost_files.h) in the engine's own
// namespace.
#pragma once

#include "records/jobcost_files.h"

namespace billing {

// The file numbers under which MIVO leaves the files open for invoice
// entry.
inline constexpr int kCustomerFile = 1;  // its directory holds the cost filter files
inline constexpr int kLevelFile = 14;
inline constexpr int kJobIncomeFile = 15;
inline constexpr int kTransactionFile = 17;
inline constexpr int kCostTotalsFile = 18;
inline constexpr int kScratchFile = 20;
inline constexpr int kHoldFile = 21;
inline constexpr int kFormatHeaderFile = 25;
inline constexpr int kFormatDetailFile = 26;

using records::CostFilter;
using records::IsFilterFileKey;

}  // namespace billing
