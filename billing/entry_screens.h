// The painting of invoice entry's three screens: screen 1 the header with
// its grid, labels, action bar and invoice total; screen 2 the billing
// page with the format's row captions and the result column; screen 3 the
// detail grid of the shown line page. The screen is the cell buffer of the
// run-time; the frame's colour routines and output position write it.
// Painting draws what is fixed; ShowAllFields puts the values on it.
#pragma once

#include <string>

#include "billing/entry_fields.h"
#include "billing/entry_state.h"

namespace frame {
class Frame;
}

namespace billing {

class BillingEngine;

// The current screen (area.mivo.CurrentScreen) painted from a clear
// screen: frame, title, fixed texts and labels, without values. Screen 1
// also shows its grid, the invoice total and the action bar; screen 2 the
// row captions of the loaded format and the result column.
void PaintScreen(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine);

// Screen 1: PaintBillingGrid, then ShowInvoiceTotal.
void PaintHeaderGrid(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine);
// Screen 2: PaintBillingGrid, then ShowBillingResults.
void PaintBillingPage(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine);
// Screen 3: the title with "PAGE" and the shown page, the rule line, the
// column heading and the detail grid of ScreenRows(3) rows.
void PaintDetailScreen(frame::Frame& f);

// Screen 1's rule lines, grid, captions and label grounds; screen 2's
// frame, title, amount and result grids and the format's row captions.
// Nothing on screen 3.
void PaintBillingGrid(frame::Frame& f, const BillingEngine& engine);

// Row 23 of screen 1: "INVOICE TOTAL:" with the result of the format's
// billing line (the last line marked "B"; 0.00 before one is known).
void ShowInvoiceTotal(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine);

// The values of the current screen at rest: every row whose entry record
// is not blank shows each of its fields but the hidden ones; screen 1
// then shows the credit-memo caption.
void ShowAllFields(frame::Frame& f, const InvoiceEntryState& s);

// "CREDIT MEMO" for a credit memo (sign -1), 11 blanks otherwise: at row
// 2, column 3 of screen 1, at row 1, column 1 of screen 2; nothing on
// screen 3.
void ShowCreditMemoCaption(frame::Frame& f, const InvoiceEntryState& s);

// The action bar of screen 1: entry `previous` shown plain, the selected
// entry (ActionIndex) highlighted, and its letter (A, C, D, I, F, L, N, P)
// put in position 1 of the header's entry record.
void ShowActionBar(frame::Frame& f, int previous);
void ShowActionItem(frame::Frame& f, int k);

// Rows 24 and 25: the rule line and the current screen's key-help line,
// centred, written with print mode `mode`; RefreshPromptLines with the
// frame's PrintTextMode.
void ShowPromptLines(frame::Frame& f, int mode);
void RefreshPromptLines(frame::Frame& f);

// PaintScreen, ShowAllFields, RefreshPromptLines.
void RedrawScreen(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine);

// `value` in the number field `field` as the screens print amounts:
// "#" digit positions, "," thousands separators, "." and the decimals,
// rounded half away from zero; a minus sign takes a digit position. A
// value that does not fit shows the field filled with "*".
std::string NumberInField(double value, const std::string& field);

}  // namespace billing
