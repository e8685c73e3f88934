// What runs when the cursor of the invoice entry screens arrives at a
// field: the look-up of the header field just left (lookups.h), the
// refreshes of the header's look-ups, the recompute of the bill after an
// edited amount of the billing page, and the rules that keep a bill to the
// header it was computed for.
#pragma once

#include <string>

#include "billing/entry_state.h"

namespace frame {
class Frame;
struct MivoTail;
}

namespace billing {

class BillingEngine;

// On the message line when the header no longer holds what the bill was
// computed for.
inline constexpr const char* kBillComputedAgainText =
    "JOB, DATES OR BILL FORMAT CHANGED - THE BILL WILL BE COMPUTED AGAIN";

// On arrival at CurrentField of the current screen (or, with a browse
// switch set, for the current field itself): the field just left is the
// one before, hidden fields and fields of length 0 passed over backwards;
// on screen 1 its look-up runs. A job-number field runs the look-up of the
// level it holds (FieldFlagC: 1 the job, 2-4 its levels, 5 the change
// order with the job income and the billing format), so that a structure
// with unused levels still reaches level 5; then the customer by number
// (field 7) or name (8), the code texts (37-39), the billing format (40),
// territory, salesperson, comment and class (41-44). Before that,
// CheckBillInputs. A browse with no look-up gives the warning; after a
// browse the switches are cleared and the cursor stays on its field. The
// current field then moves on past hidden fields and fields of length 0,
// not past the screen's last field; a failed look-up leaves it on the
// field that failed.
void AfterFieldDispatch(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine);

// The look-ups of the header's code fields (terms to class, the billing
// format among them) with get equal, as if each was just left. The
// current field is as before.
void RefreshHeaderLookUps(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine);
// The job and job-level look-ups, only showing their descriptions. The
// current field is as before.
void RefreshJobLookUps(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine);
// After the clear key on screen 1: every description of the header's
// look-ups blanked (the job's and its levels' included) without a read.
void ClearHeaderLookUps(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine);

// What a bill is computed for: the job (header positions 2-21), the from
// and thru dates and the billing key, as the header holds them.
std::string BillInputs(const frame::MivoTail& tail);
// Called when a new bill was computed: its inputs become BilledInputs.
void RememberBillInputs(const frame::Frame& f, InvoiceEntryState& s);
// For an invoice not yet stored whose bill was computed: when the header's
// inputs differ from BilledInputs, BillingComputed := false and the
// message line shows kBillComputedAgainText. Returns true then.
bool CheckBillInputs(frame::Frame& f, InvoiceEntryState& s);

// True when the job's first characters (header positions 2-6) are blank
// or, as a blank field becomes once looked up, zeros.
bool JobIsBlank(const frame::MivoTail& tail);
// The billing page may be entered: a job is given, and the bill is
// computed or a billing format is loaded.
bool BillingScreenAllowed(const frame::Frame& f, const InvoiceEntryState& s,
                          const BillingEngine& engine);

}  // namespace billing
