// The billing on invoice entry's screens: the billing engine's format,
// inputs and results written into the billing page (screen 2) and the
// state, shown in its result column, and computed again after an amount
// was edited. Each billing-page amount keeps the exact real it was
// gathered, computed or read with (InvoiceEntryState::BillingAmounts):
// that real is stored and is what the formulas read until the user
// changes the field's text.
#pragma once

#include <string>

#include "billing/entry_state.h"

namespace frame {
class Frame;
}

namespace billing {

class BillingEngine;

// Billing-page amount field n (1-34) := `value`: BillingAmounts(n) keeps
// the real, the field's text becomes its five-decimal text ("0" below
// 0.001; the field filled with "*" when the text does not fit).
void StoreNumberInField(frame::Frame& f, InvoiceEntryState& s, int field, double value);

// The result column of the billing page, rows 8-21 from column 66: line
// k's result in its number field, in the UNDR pair when the line's UNDR
// flag is "Y". A line whose description is blank and whose result is
// below 0.5 in absolute value is hidden: its cells are blanked.
void ShowResultColumn(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine);
// ShowResultColumn while the billing page is the current screen.
void ShowBillingResults(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine);

// The format of the header's billing key (screen-1 field 40) loaded
// through the engine; returns FormatLoaded. While the bill is not
// computed and the invoice is not a stored one (no LoadedTrans), its two
// constants go into fields 33 and 34 of the billing page and, unless the
// load is the display refresh of the job fields, its fourteen
// descriptions into fields 35-48; a computed or stored bill keeps the
// inputs and descriptions it has.
bool LoadInvoiceFormat(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine, bool job_display_refresh);

// The bill of the invoice on the screens. Not computed yet: the inputs
// are gathered for the header's job, dates and billing key, written into
// the billing page, computed, and the lines filled; the header's inputs
// are remembered (RememberBillInputs). Computed (or read):
// computed again from BillingAmounts. The results go to BillingResults.
// A gathering fault (the bill is then 0 and no line is filled), a
// filling fault (the lines stay as they were) or formula lines that
// failed are shown on the message line until Enter. Returns false for a
// gathering fault.
bool ComputeBilling(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine);

// Before the cursor leaves an edited amount of the billing page (the
// current field, 1-34): BillingAmounts takes the number of its text
// (unless the text is still that of the kept real), the fourteen lines
// are evaluated again and shown; failed lines are named on the message
// line. Nothing for another field.
void RecomputeAfterAmountEdit(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine);

// The computing part of RecomputeAfterAmountEdit for amount field `field`:
// for fields 1-34 BillingAmounts(field) takes the number of its text
// (unless the text is still that of the kept real) and the fourteen
// results are evaluated again into BillingResults; returns true. Any
// other field (the line descriptions) changes nothing: false.
bool RecalcBilling(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine, int field);
// FormulaErrorMessage on the message line, when there is one.
void ShowFormulaErrorLine(frame::Frame& f, const BillingEngine& engine);

// The message line's text for the formula lines of the last computation
// that failed ("FORMULA ERROR IN LINE 3", "FORMULA ERROR IN LINES 3, 5");
// empty when none did. A blank formula is no failure.
std::string FormulaErrorMessage(const BillingEngine& engine);

}  // namespace billing
