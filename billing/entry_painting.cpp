/*
 * Passes each painting request of the field engine on to the free function of the same name,
 * adding the frame, state and billing engine as needed.
 */
#include "billing/entry_painting.h"

#include "billing/billing_screen.h"
#include "billing/entry_screens.h"

namespace billing {

ScreenPainting::ScreenPainting(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine)
    : f_(f), s_(s), engine_(engine) {}

// The billing:: prefix is needed here and below: a plain name would find the member itself and
// hide the free function.
void ScreenPainting::RedrawScreen() { billing::RedrawScreen(f_, s_, engine_); }
void ScreenPainting::RefreshPromptLines() { billing::RefreshPromptLines(f_); }
void ScreenPainting::ShowActionBar(int previous) { billing::ShowActionBar(f_, previous); }
void ScreenPainting::ShowCreditMemoCaption() { billing::ShowCreditMemoCaption(f_, s_); }
void ScreenPainting::ShowBillingResults() { billing::ShowBillingResults(f_, s_, engine_); }
void ScreenPainting::ShowInvoiceTotal() { billing::ShowInvoiceTotal(f_, s_, engine_); }

}  // namespace billing
