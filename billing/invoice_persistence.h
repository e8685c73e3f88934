// The invoice's header and lines between the entry records and the files
// MIVO leaves open: the header in MIVOHDR (file 27), its lines in MIVOLIN
// (file 28) and, while the invoice is on the screens, in the scratch file
// (file 20). The header passes through InvoiceEntryState::HeaderBuffer and
// is laid out by records/invoice_record; the entry records take screen 1's
// texts at their header position + 1, screen 2's amounts as texts and its
// descriptions at the field tables' places.
#pragma once

#include <cstdint>

#include "billing/entry_state.h"
#include "records/invoice_record.h"

namespace frame {
class Frame;
struct MivoTail;
}

namespace billing {

inline constexpr int kTransField = 17;  // screen 1: the invoice's TRANS number

// The text of billing amount `value` in a field of `width` characters:
// its five-decimal text, or the field filled with "*" when that does not fit.
std::string AmountFieldText(double value, int width);

// HeaderBuffer to the entry records: EntryRecord(1) keeps its action letter
// and takes screen 1's fields, EntryRecord(2) the amounts (each also kept
// as its exact real in BillingAmounts) and the line descriptions; the sign
// and the fourteen results go to the state.
void UnpackInvoiceHeader(frame::Frame& f, InvoiceEntryState& s);
// The header's text fields as screen 1 holds them (EntryRecord(1)); every
// other field blank or 0.
records::InvoiceHeaderRecord HeaderFieldsOnScreen(const frame::MivoTail& tail);
// The entry records, BillingAmounts, the sign and the results to
// HeaderBuffer; the invoice number (309-313) is left blank.
void PackInvoiceHeader(frame::Frame& f, InvoiceEntryState& s);

// After a header was read into the record buffer of file 27: unpacks it,
// keeps its bytes as the loaded copy and the key that read it as the
// saved key, and loads its lines from
// MIVOLIN (key 0, the TRANS number) into scratch records 1 to n, the first
// eighteen also into the detail rows; the detail screen shows page 1 of
// its pages and becomes the current screen.
void LoadInvoiceLines(frame::Frame& f, InvoiceEntryState& s);

// Stores the invoice as RecordOp asks (2 insert, 3 update, 4 delete;
// update and delete act on the header the record manager read last), in
// one transaction: the header, then (update, delete) the lines loaded with
// it, found by key under the TRANS number of the load, then (insert,
// update) every non-empty scratch line of the detail screen's pages, in
// page order under the TRANS number of screen-1 field 17. A status other
// than 0 or an update conflict on any of them undoes the whole
// transaction: MessageText is the status's text and RecordStatus the
// status, which is returned; files and screens stay as they were. After a
// successful insert or update the lines on the screens are those of the
// TRANS number stored; after a delete no lines are loaded.
// REQUIRES: the shown detail page is in the scratch file (StorePageRows).
int16_t SaveInvoice(frame::Frame& f, InvoiceEntryState& s);

// Inside SaveInvoice's transaction: deletes the lines loaded with the
// invoice (get equal on key 0 with the TRANS number of the load, delete,
// again while one matches). False when a delete failed (RecordStatus, or
// the conflict flag, tells why).
bool DeleteInvoiceLines(frame::Frame& f, const InvoiceEntryState& s);

}  // namespace billing
