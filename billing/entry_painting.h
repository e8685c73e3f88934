// The field engine's painting wired to the entry screens' own routines
// (entry_screens, billing_screen): what MIVOBILL shows of a whole screen
// while the field engine runs.
#pragma once

#include "billing/entry_state.h"
#include "billing/field_engine.h"

namespace frame {
class Frame;
}

namespace billing {

class BillingEngine;

class ScreenPainting final : public EntryPainting {
 public:
  // Paints with the program's frame, state and billing engine, which must
  // outlive it.
  ScreenPainting(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine);

  void RedrawScreen() override;
  void RefreshPromptLines() override;
  void ShowActionBar(int previous) override;
  void ShowCreditMemoCaption() override;
  void ShowBillingResults() override;
  void ShowInvoiceTotal() override;

 private:
  frame::Frame& f_;
  const InvoiceEntryState& s_;
  const BillingEngine& engine_;
};

}  // namespace billing
