// The detail lines of the invoice on screen 3, eighteen rows a page: the
// shown page's rows are EntryRecord(3-20), the invoice's lines records of
// the scratch file (file 20; line n is record n, page p records
// 18 (p - 1) + 1 to 18 p). The bookkeeping here is always the detail
// screen's (ScreenPage(3), ScreenPageCount(3)), whatever screen is shown.
// Redrawing the screen afterwards is the caller's.
#pragma once

#include "billing/entry_state.h"

namespace frame {
class Frame;
}

namespace billing {

class BillingEngine;

// Row r of the shown page p to scratch record 18 (p - 1) + r (padded to
// the record's length), for r = 1 to 18; and back.
void StorePageRows(frame::Frame& f);
void LoadPageRows(frame::Frame& f);

// Moves the detail screen to page p: below 1 nothing happens (returns
// false). Otherwise the shown page is stored, and page p is loaded, or,
// beyond the last page, becomes a new last page of blank rows.
bool GoToLinePage(frame::Frame& f, int p);

// Inserts a blank line at row `row` of the shown page: the lines from
// there on move one place on, row 18 to the first row of the next page,
// every later line one record on; a page of blank records is added first
// when the invoice's last line is in use, so that no line is lost. The
// caller paints the screen again.
void InsertDetailLine(frame::Frame& f, int row);
// The records and rows of InsertDetailLine, without the screen.
void ShiftLineRecords(frame::Frame& f, int row);

// The invoice cleared for the next entry: every line record of the pages
// in use blank, the entry records blank, page 1 of 1, the bill not
// computed, no invoice loaded (LoadedTrans empty), and ClearBillingResults.
void ClearInvoice(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine);
// Invoice sign 1, the customer's balance and amount 0, the format not
// loaded and the results of the bill 0.
void ClearBillingResults(InvoiceEntryState& s, BillingEngine& engine);

}  // namespace billing
