// The look-ups that run when the cursor leaves a key field of the invoice
// header (screen 1): the job and its levels, the job income record, the
// customer by number or name, the code texts, the receivables code files
// and the billing format. Each reads its reference record through
// LookUpReferenceCode, shows the key and its description beside the field,
// and the job and customer look-ups copy data into the header.
//
// Every routine works on the field just left (InvoiceEntryState::FieldLeft)
// and may move the current field (CurrentField): a code that is not found
// puts the cursor back into its field. The reference files are those MIVO
// and the menu leave open (frame/invoice_entry_files.h).
#pragma once

#include <cstdint>
#include <string>

#include "billing/entry_state.h"

namespace frame {
class Frame;
}

namespace billing {

class BillingEngine;

// Beside a field whose code is not in its reference file.
inline constexpr const char* kLookUpNotFound = "NOT FOUND";

// What one look-up reads and where its description goes.
struct ReferenceLookUp {
  int file = 0;
  int16_t key_number = 0;
  int description_position = 1;  // in the reference record
  int description_width = 0;
  int display_offset = 0;        // from the field's value column
  bool quiet = false;            // read only: nothing written back or shown
};

// No record was read (an all-zero key, or the clear key at work).
inline constexpr int16_t kNothingRead = -1;

// Reads the reference record of the text of field FieldLeft and shows it.
// The key is the field's text through the key normaliser. Without a
// browse switch the record operation is f.RecordOp (get equal, or the get
// greater or equal of a name search) and an all-zero key reads nothing;
// with one, the file is positioned on the key and the previous or next
// record is read, wrapping from one end of the file to the other (see
// screen::SearchOp). A record found: its description; otherwise "NOT
// FOUND" and the current field goes back by one (not for a get first,
// last, greater or equal or less or equal that ran off the file, whose
// description is blank). Unless `l.quiet`: the key (for a browse, the key
// of the record read) is written into the field and shown in the normal
// colours, except that a blank field stays blank (its zeros are only the
// key of the read); the description in the highlight colours on the
// field's row at its value column + the display offset. While Clearing is set nothing is
// read, the description becomes blanks and the field keeps its text (the
// clear key has blanked it already; a job not found keeps its billing
// key). Returns the status of the read, or kNothingRead.
int16_t LookUpReferenceCode(frame::Frame& f, InvoiceEntryState& s, const ReferenceLookUp& l);

// After the job's first level: the job master's description; unless only
// displaying, its contract date, contract number and billing key into
// header fields 31-33, 34 and 40, and its customer into the header (a job
// or customer not found blanks the customer and its codes). The cursor
// goes on to the next field in any case.
void CopyJobToHeader(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine);

// After the field of job level `level` (2-4): its description from the
// level file, key number level - 2.
void LookUpJobLevel(frame::Frame& f, InvoiceEntryState& s, int level);
// After the level-5 field: its description (a blank field outside a
// browse is not looked up; its description area is blanked), then
// LookUpJobIncome.
void LookUpJobLevel5(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine);
// Unless only displaying or clearing: the job income record of the base
// job, then that of the change order when level 5 is not blank (the change
// order's wins), gives the job's contract data and NextFromDate; the
// contract data go into fields 31-34 and 40, and the billing format is
// loaded.
void LookUpJobIncome(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine);
// The job's contract data and NextFromDate from the job income record in
// the record buffer of file 15: the day after its last thru date, which is
// taken as 12/31/79 when it is empty, blanks or zeros.
void CopyJobIncomeToHeader(frame::Frame& f, InvoiceEntryState& s);

// After the customer number (key 0) or the customer name (key 1: the first
// customer whose name is not below the typed text, taken only when it
// begins with it). Found: unless only displaying, CopyCustomerToHeader,
// and the cursor goes on to the TRANS field. Not found: the warning,
// nothing copied, the cursor stays on the field.
void LookUpCustomerByNumber(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine);
void LookUpCustomerByName(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine);
// The customer record in the record buffer of file 1 into header fields
// 7-16 and the codes 37-39 and 41-44, each shown; then the header's
// look-ups (RefreshHeaderLookUps) show the codes' texts and the format.
void CopyCustomerToHeader(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine);
// Positions the customer file on the header's customer, by number (key 0)
// or by the first ten characters of the name (key 1), so that a browse
// continues from it.
void RepositionCustomer(frame::Frame& f, int16_t key_number);

// After the terms, FOB or ship-via code (current field 38, 39 or 40: key
// number current field - 38 of the code text file). A browse whose code is
// not in the file starts from a blank code.
void LookUpCodeText(frame::Frame& f, InvoiceEntryState& s);
// After territory, salesperson, comment or class: the code file `file`,
// key 0, description from `description_position`, 10 characters wide.
void LookUpTableCode(frame::Frame& f, InvoiceEntryState& s, int file, int description_position);

// After the billing key (field 40, or as if it was just left): the format's
// description beside it, and the format loaded by LoadInvoiceFormat (for
// an invoice whose bill is not computed and that is not stored, the
// format's row-17 constants go into billing-page fields 33 and 34 and its
// line descriptions into fields 35-48; a stored or computed invoice keeps
// its amounts and descriptions).
void LoadHeaderBillingFormat(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine);

}  // namespace billing
