/*
 * Moves billing figures between the entry screen, the invoice's entry state and the billing
 * engine. A full computation either fills the amount fields from a new gathering or feeds the
 * engine from the amounts already kept, while an edit passes on one field. Both then copy the
 * engine's results into the state, and the result column is painted from that copy, so computing
 * has to come before showing. Painting also reads the engine's format lines for their descriptions
 * and flags.
 */
#include "billing/billing_screen.h"

#include <cmath>

#include "billing/after_field.h"
#include "billing/billing_engine.h"
#include "billing/entry_fields.h"
#include "billing/entry_messages.h"
#include "billing/entry_screens.h"
#include "billing/invoice_persistence.h"
#include "frame/frame.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "screenlib/screen_engine.h"

namespace billing {
namespace {

constexpr int kBillingKeyField = 40;  // screen 1
constexpr int kResultColumn = 66;
const char* const kResultField = "###,###,###.##";

constexpr int kFirstConstantField = 2 * kInputRows - 1;  // 33 and 34: row 17

// Copies all lines after each computation, since one changed amount can alter several results.
void KeepResults(InvoiceEntryState& s, const BillingEngine& engine) {
  for (int k = 1; k <= kFormulaLines; ++k) s.BillingResults[static_cast<size_t>(k)] = engine.Result(k);
}

bool IsBlankLine(const BillingEngine& engine, int k) { return rt::IsBlank(engine.format().Line(k).description); }

}  // namespace

void StoreNumberInField(frame::Frame& f, InvoiceEntryState& s, int field, double value) {
  if (field < 1 || field > kBillingAmountFields) return;
  frame::MivoTail& tail = f.area.mivo;
  // The state keeps the full value, while the field gets only the text that fits its length.
  // RecalcBilling relies on this difference.
  s.BillingAmounts[static_cast<size_t>(field)] = value;
  SetFieldText(tail, kBillingScreen, field, 1, AmountFieldText(value, FieldLengthOf(tail, kBillingScreen, field)));
}

void ShowResultColumn(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine) {
  for (int k = 1; k <= kFormulaLines; ++k) {
    const double result = s.BillingResults[static_cast<size_t>(k)];
    // A line without a description is hidden only while its result is within half a unit of zero:
    // 0.49 prints as blanks, 0.5 is shown.
    const bool hidden = IsBlankLine(engine, k) && std::fabs(result) < 0.5;
    if (!hidden && engine.format().Line(k).undr == "Y") {
      RtSetColours(f.common.AltForegroundD, 0);
    } else {
      RtSetColours(f.common.AltForegroundA, f.common.NormalForeground);
    }
    const std::string shown = NumberInField(result, kResultField);
    RtPrintAt(k + 7, kResultColumn, hidden ? std::string(shown.size(), ' ') : shown);
  }
}

void ShowBillingResults(frame::Frame& f, const InvoiceEntryState& s, const BillingEngine& engine) {
  if (static_cast<int>(f.area.mivo.CurrentScreen) == kBillingScreen) ShowResultColumn(f, s, engine);
}

bool LoadInvoiceFormat(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine, bool job_display_refresh) {
  frame::MivoTail& tail = f.area.mivo;
  const bool loaded = engine.LoadBillingFormat(FieldText(tail, kHeaderScreen, kBillingKeyField, 1));
  // The format itself is loaded in any case, but an invoice already computed, or one with a
  // LoadedTrans, keeps its own constants and descriptions.
  if (s.BillingComputed || !s.LoadedTrans.empty()) return loaded;
  for (int c = 1; c <= 2; ++c) StoreNumberInField(f, s, kFirstConstantField + c - 1, engine.format().Constant(c));
  // A refresh of the job display sets the constants again but leaves the descriptions on the
  // screen alone.
  if (!job_display_refresh)
    for (int k = 1; k <= kFormulaLines; ++k)
      SetFieldText(tail, kBillingScreen, kFirstDescriptionField + k - 1, 1, engine.format().Line(k).description);
  return loaded;
}

bool ComputeBilling(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  std::string message;
  bool gathered = true;
  if (!s.BillingComputed) {
    gathered = engine.ComputeNewBill(InvoiceBillingKeys::FromHeader(HeaderFieldsOnScreen(f.area.mivo)));
    // Runs after a refused gathering too, so the fields agree with the engine's inputs either way.
    for (int n = 1; n <= kBillingAmountFields; ++n)
      StoreNumberInField(f, s, n, engine.inputs().at(AmountRow(n), AmountColumn(n)));
    // Only a complete gathering is remembered.
    if (gathered) RememberBillInputs(f, s);
    if (!gathered) {
      message = engine.gathering_fault().Message();
    } else if (!engine.filling().ok()) {
      message = engine.filling().fault.Message();
    }
  } else {
    // Built from the kept values and not from the field texts, which may be rounded. Cells that no
    // field covers stay 0.
    BillingInputTable inputs;
    for (int n = 1; n <= kBillingAmountFields; ++n)
      inputs.at(AmountRow(n), AmountColumn(n)) = s.BillingAmounts[static_cast<size_t>(n)];
    engine.ComputeStoredBill(inputs);
  }
  KeepResults(s, engine);
  // A gathering or filling fault takes precedence; formula errors are reported only without one,
  // so at most one message is shown.
  if (message.empty()) message = FormulaErrorMessage(engine);
  if (!message.empty()) {
    f.MessageText = message;
    ShowMessageAndWait(f);
  }
  // False means a refused gathering only; filling faults and formula errors still return true.
  return gathered;
}

bool RecalcBilling(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine, int field) {
  if (field < 1 || field > kBillingAmountFields) return false;
  const frame::MivoTail& tail = f.area.mivo;
  const std::string text = FieldText(tail, kBillingScreen, field, 1);
  const double kept = s.BillingAmounts[static_cast<size_t>(field)];
  const int length = FieldLengthOf(tail, kBillingScreen, field);
  // If the text is still what the kept value prints as, the kept value stands. Where 10.004 shows
  // as 10.00, leaving the field untouched keeps 10.004; any other text is converted and replaces
  // it.
  const double value = text == rt::Fit(AmountFieldText(kept, length), length) ? kept : screen::TextValue(text);
  s.BillingAmounts[static_cast<size_t>(field)] = value;
  engine.RecomputeAfterAmountEdit(field, value);
  KeepResults(s, engine);
  return true;
}

void ShowFormulaErrorLine(frame::Frame& f, const BillingEngine& engine) {
  const std::string message = FormulaErrorMessage(engine);
  if (message.empty()) return;
  f.MessageText = message;
  f.MessageLineMode = 1;
  f.MessageLine();
}

void RecomputeAfterAmountEdit(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  // Has to run first, because the painting reads the results it stores. A current field outside
  // the amount fields ends the work here with nothing repainted.
  if (!RecalcBilling(f, s, engine, s.CurrentField)) return;
  ShowBillingResults(f, s, engine);
  ShowFormulaErrorLine(f, engine);
}

std::string FormulaErrorMessage(const BillingEngine& engine) {
  std::string lines;
  int count = 0;
  for (int k = 1; k <= kFormulaLines; ++k) {
    const FormulaLineErrors& e = engine.LineErrors(k);
    // A blank formula is no error as long as its evaluation reports none.
    if (e.ok() || (e.compile == kBlankFormula && e.evaluate == 0)) continue;
    lines += (count++ == 0 ? "" : ", ") + std::to_string(k);
  }
  if (count == 0) return "";
  return std::string(count == 1 ? "FORMULA ERROR IN LINE " : "FORMULA ERROR IN LINES ") + lines;
}

}  // namespace billing
