/*
 * Runs the header checks in a fixed order and stops at the first failure. The cursor,
 * CurrentField, is both input and output: it tells each look-up and date check where to work, and
 * a look-up reports failure by moving it.
 */
#include "billing/header_check.h"

#include "billing/date_fields.h"
#include "billing/entry_fields.h"
#include "billing/invoice_persistence.h"
#include "frame/entry_field_tables.h"
#include "frame/frame.h"
#include "recman/status_codes.h"
#include "runtime/text.h"

namespace billing {
namespace {

constexpr int kFirstCodeCheck = 33;  // the look-ups of fields 32-44
constexpr int kLastCodeCheck = 45;
constexpr int kFirstDateMonth = 19;  // the invoice date
constexpr int kLastDateMonth = 31;   // the contract date
constexpr int kDateParts = 3;
constexpr float kDateField = 5;

bool Failed(InvoiceEntryState& s, int field) {
  s.CheckFailed = true;
  s.CurrentField = field;
  return false;
}

}  // namespace

bool CheckHeaderBeforeProcess(frame::Frame& f, InvoiceEntryState& s, const std::function<void()>& after_field) {
  const frame::MivoTail& tail = f.area.mivo;
  const int entry_field = s.CurrentField;
  s.CheckFailed = false;
  f.RecordOp = recman::op::kGetEqual;
  for (int k = kFirstCodeCheck; k <= kLastCodeCheck; ++k) {
    s.CurrentField = k;
    after_field();
    // The moved cursor is reported, not k: a failing look-up at 41 leaves 40, the field to
    // correct.
    if (s.CurrentField != k) return Failed(s, s.CurrentField);
  }
  if (rt::IsBlank(FieldText(tail, kHeaderScreen, kTransField, 1))) {
    f.PrepareWarning();
    return Failed(s, kTransField);
  }
  s.CurrentRow = 1;
  for (int month = kFirstDateMonth; month <= kLastDateMonth; ++month) {
    if (tail.FieldType[static_cast<size_t>(frame::FieldIndex(kHeaderScreen, month))] != kDateField) continue;
    // A date is checked from the field after its three parts, so month 19 gives 22.
    s.CurrentField = month + kDateParts;
    // ValidateDateField has already set CheckFailed and the cursor here.
    if (!ValidateDateField(f, s)) return false;
  }
  s.CurrentField = entry_field;
  return true;
}

}  // namespace billing
