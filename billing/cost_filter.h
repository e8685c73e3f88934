// Reading the cost filter file of the invoice's billing format.
#pragma once

#include <string>

#include "billing/jobcost_files.h"

namespace frame {
class Frame;
}

namespace billing {

// The cost filter of `billing_key`: the file "MIVOBF" + the key in the
// directory of file 1 (the customer file), read when the key is two
// letters or digits and the file exists. Each line loses its trailing
// blanks (a line 3 of "Y " asks for the holding file). Lines the file does
// not have read as "", and so does every line without a file. A file that exists
// but cannot be read raises its run-time error (rt::RuntimeError).
CostFilter ReadCostFilterFile(frame::Frame& f, const std::string& billing_key);

// True when the filter's line 3 asks for payables costs from the holding
// file and that file is open: HoldFileOpen is 1 and slot 21 is open.
// Without the file open the payables costs stay with the transactions.
bool UsesHoldFile(const CostFilter& filter, frame::Frame& f);

}  // namespace billing
