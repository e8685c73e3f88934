// The checks of the invoice header when the process key asks for an Add
// or a Change: every code of the header must be found, the TRANS number
// given, and every header date a calendar date.
#pragma once

#include <functional>

#include "billing/entry_state.h"

namespace frame {
class Frame;
}

namespace billing {

// REQUIRES: the header screen is the current screen.
// With RecordOp get equal, `after_field` runs the after-field look-up for
// the current field k = 33 to 45 in turn (a look-up works on the field
// before it, the codes from the terms to the class); a look-up that puts
// the cursor back (the current field is no longer k) fails the check.
// Then a blank TRANS number (field 17) fails it with the warning, the
// cursor on the TRANS field. Then the five header dates (invoice, age,
// from, thru, contract) are checked as on leaving them; the first that is
// no calendar date fails the check with the cursor on its month.
// Returns true when every check passed (the current field is then as it
// was); otherwise CheckFailed is set and the current field is the one to
// correct.
bool CheckHeaderBeforeProcess(frame::Frame& f, InvoiceEntryState& s, const std::function<void()>& after_field);

}  // namespace billing
