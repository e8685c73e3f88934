// The billing format records (records/billing_format_record.h) under the
// names MIVOMNT still uses.
#pragma once

#include "records/billing_format_record.h"

namespace formats {

using records::BillingFormatDetail;
using records::BillingFormatHeader;
using records::FormulaLine;
using records::kFormatDetailLength;
using records::kFormatHeaderLength;
using records::kFormulaLines;
using records::kVariableRows;
using records::PackFormatDetail;
using records::PackFormatHeader;
using records::UnpackFormatDetail;
using records::UnpackFormatHeader;
using records::VariableRow;

}  // namespace formats
