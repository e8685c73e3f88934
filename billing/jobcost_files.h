// The job-cost files as the billing engine keeps them open (their numbers
// are MIVO's), and the names
// of their record types (records/jobcost_files.h) in the engine's own
// namespace.
#pragma once

#include "frame/invoice_entry_files.h"
#include "records/jobcost_files.h"

namespace billing {

using frame::kCustomerFile;
using frame::kCostTotalsFile;
using frame::kFormatDetailFile;
using frame::kFormatHeaderFile;
using frame::kHoldFile;
using frame::kJobIncomeFile;
using frame::kLevelFile;
using frame::kScratchFile;
using frame::kTransactionFile;

using records::CostFilter;
using records::IsFilterFileKey;

}  // namespace billing
