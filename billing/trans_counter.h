// The TRANS numbers of new invoices: the counter of the receivables
// control record ARONE "R9" (file 22) is proposed for an Add and advanced
// when the Add takes the proposed number.
#pragma once

#include <string>

#include "billing/entry_state.h"

namespace frame {
class Frame;
}

namespace billing {

// The TRANS field holds a number of five digits: a number typed short, or
// with blanks around it, is right-justified with zeros ("100" and "  100"
// are "00100"), so that one number is one key. Any other text (blanks, a
// text that is no number) is blank-filled to 5 as it stands.
std::string TransNumberForm(const std::string& text);

// The key text of counter `value` (InvoiceCounterValue) in the TRANS
// field's form (42 is "00042"), passed through the key normaliser. A value
// that is no whole number 1-99999 proposes 1.
std::string ProposedTransText(frame::Frame& f, float value);

// On arrival at the status field: an Add whose TRANS field (screen-1
// field 17) is blank gets the counter's text there, shown at rest.
void ProposeTransNumber(frame::Frame& f);

// At the end of an entry pass for an Add: when the TRANS field (in its
// form, as a key) still holds ProposedTrans, the counter is read under a
// single-record lock (a lock held by another user is retried by the
// frame), the invoice takes the number read (with leading zeros), and
// the counter + 1 is written back: updated, or inserted as a new "R9"
// when there was no such record (status 4; should another user insert it
// meanwhile, the step starts again from the read). The counter's bytes are
// decoded as records::TransCounterFromControlRecord gives them.
// InvoiceCounterValue and ProposedTrans become the next number. Returns
// false (and changes nothing) for a TRANS number typed by hand; the
// write's status is RecordStatus.
bool AdvanceTransCounter(frame::Frame& f, InvoiceEntryState& s);

}  // namespace billing
