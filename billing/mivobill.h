// MIVOBILL, invoice entry: started by MIVO with the entry screens, the
// job-cost configuration and the open data files in the hand-over area.
// Its command loop alternates between the field engine on the current
// screen and the action chosen on the header screen (Add, Change, Delete,
// Inquire, First, Last, Next, Prior on the invoice header file); Esc on
// the header screen returns to the menu.
#pragma once

#include <cstdint>

#include "billing/billing_engine.h"
#include "billing/entry_painting.h"
#include "billing/entry_state.h"
#include "billing/field_engine.h"
#include "billing/invoice_persistence.h"

namespace frame {
class Frame;
}

namespace billing {

class BillingProgram {
 public:
  // REQUIRES: the frame has started (the hand-over area is MIVO's).
  explicit BillingProgram(frame::Frame& f);
  BillingProgram(const BillingProgram&) = delete;
  BillingProgram& operator=(const BillingProgram&) = delete;

  // The command loop; ends through the frame's transfer of control.
  [[noreturn]] void BillingMain();

 private:
  // What follows an action: the field engine on the header screen as it
  // stands, or the current screen painted first.
  enum class Next { kEdit, kPaint };

  Next RunAction();
  Next Add();
  Next WriteLoaded(int16_t operation);
  Next Browse(bool prior);
  Next FirstOrLast(bool last);
  Next Inquire();
  Next AfterRecordRead();
  // MessageText on the message line until Enter; then the header screen.
  Next MessagePath();
  Next StatusMessage(int16_t status);
  // "   END OF KEY - '" (or START) with the label of the key field of the
  // last inquiry and the closing quote.
  Next EndOfKey(bool prior);
  int16_t ReadHeader(int16_t operation);
  void PaintCurrentScreen();

  frame::Frame& f_;
  InvoiceEntryState s_;
  BillingEngine engine_;
  ScreenPainting painting_;
  FieldEngine fields_;
  // The header field whose text keyed the last inquiry (FindFieldByKey).
  int key_field_ = kTransField;
};

// MIVOBILL's start: the frame in MIVOBILL's form, then BillingMain.
[[noreturn]] void RunMivobill();

}  // namespace billing
