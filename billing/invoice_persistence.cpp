#include "billing/invoice_persistence.h"

#include "billing/billing_screen.h"
#include "billing/entry_fields.h"
#include "billing/invoice_lines.h"
#include "frame/entry_field_tables.h"
#include "frame/frame.h"
#include "frame/invoice_entry_files.h"
#include "frame/record_reads.h"
#include "recman/status_codes.h"
#include "records/invoice_record.h"
#include "records/record_fields.h"
#include "runtime/text.h"
#include "screenlib/status_text.h"

namespace billing {
namespace {

namespace op = recman::op;
using frame::kInvoiceHeaderFile;
using frame::kInvoiceLineFile;

const char* const kInvoiceNumberField = "invoice_number";

// A text field of the header that screen 1 shows: every text field before
// the invoice number.
bool OnHeaderScreen(const records::Member<records::InvoiceHeaderRecord>& m, int part_one_length) {
  return m.kind == records::Kind::kText && m.text && m.pos < part_one_length &&
         m.name != kInvoiceNumberField;
}

void Request(frame::Frame& f, int file, int16_t operation) {
  f.CurrentFile = file;
  f.RecordOp = operation;
  f.CallRecordManager();
}

bool WriteFailed(const frame::Frame& f) { return f.RecordStatus != 0 || f.UpdateConflictMet; }

int16_t AbortSave(frame::Frame& f, int16_t operation) {
  const int16_t status = f.UpdateConflictMet ? recman::status::kConflict : f.RecordStatus;
  Request(f, kInvoiceHeaderFile, op::kAbortTransaction);
  f.RecordOp = operation;
  f.RecordStatus = status;
  f.MessageText = screen::RecordManagerStatusText(status);
  return status;
}

void ResetKey(frame::Frame& f) {
  f.KeyNumber = 0;
  f.KeyBuffer = std::string(frame::kKeyWidth, ' ');
}

}  // namespace

std::string AmountFieldText(double value, int width) {
  std::string text = FiveDecimalText(value);
  if (static_cast<int>(text.size()) > width) text.assign(static_cast<size_t>(width), '*');
  return text;
}

void UnpackInvoiceHeader(frame::Frame& f, InvoiceEntryState& s) {
  frame::MivoTail& tail = f.area.mivo;
  records::InvoiceHeaderRecord h = records::UnpackInvoiceHeader(s.HeaderBuffer);
  const int part_one = static_cast<int>(tail.HeaderPartOneLength);
  const std::string action = tail.EntryRecord[1].substr(0, 1);
  tail.EntryRecord[1] = rt::Fit(action, part_one);
  tail.EntryRecord[2] = std::string(static_cast<size_t>(tail.HeaderPartTwoLength), ' ');
  for (const auto& m : records::InvoiceHeaderLayout().fields)
    if (OnHeaderScreen(m, part_one)) records::PutText(tail.EntryRecord[1], m.pos + 1, m.width, m.text(h));
  for (int n = 1; n <= kBillingAmountFields; ++n)
    StoreNumberInField(f, s, n, h.inputs[static_cast<size_t>(AmountRow(n))][static_cast<size_t>(AmountColumn(n))]);
  for (int k = 1; k <= records::kBillingLines; ++k)
    SetFieldText(tail, kBillingScreen, kFirstDescriptionField + k - 1, 1,
                 h.line_descriptions[static_cast<size_t>(k)]);
  s.InvoiceSign = h.sign;
  for (int k = 1; k <= records::kBillingLines; ++k)
    s.BillingResults[static_cast<size_t>(k)] = h.results[static_cast<size_t>(k)];
}

records::InvoiceHeaderRecord HeaderFieldsOnScreen(const frame::MivoTail& tail) {
  records::InvoiceHeaderRecord h = records::UnpackInvoiceHeader(std::string(records::kHeaderLength, ' '));
  const int part_one = static_cast<int>(tail.HeaderPartOneLength);
  for (const auto& m : records::InvoiceHeaderLayout().fields)
    if (OnHeaderScreen(m, part_one)) m.text(h) = records::GetText(tail.EntryRecord[1], m.pos + 1, m.width);
  return h;
}

void PackInvoiceHeader(frame::Frame& f, InvoiceEntryState& s) {
  const frame::MivoTail& tail = f.area.mivo;
  records::InvoiceHeaderRecord h = HeaderFieldsOnScreen(tail);
  for (int n = 1; n <= kBillingAmountFields; ++n)
    h.inputs[static_cast<size_t>(AmountRow(n))][static_cast<size_t>(AmountColumn(n))] =
        s.BillingAmounts[static_cast<size_t>(n)];
  for (int k = 1; k <= records::kBillingLines; ++k)
    h.line_descriptions[static_cast<size_t>(k)] =
        FieldText(tail, kBillingScreen, kFirstDescriptionField + k - 1, 1);
  h.sign = s.InvoiceSign;
  for (int k = 1; k <= records::kBillingLines; ++k)
    h.results[static_cast<size_t>(k)] = s.BillingResults[static_cast<size_t>(k)];
  s.HeaderBuffer = records::PackInvoiceHeader(h);
}

void LoadInvoiceLines(frame::Frame& f, InvoiceEntryState& s) {
  frame::MivoTail& tail = f.area.mivo;
  s.HeaderBuffer = rt::Fit(f.RecordBuffer(kInvoiceHeaderFile), records::kHeaderLength);
  s.LoadedHeader = s.HeaderBuffer;
  UnpackInvoiceHeader(f, s);
  s.SavedKey = f.KeyBuffer;
  s.SavedKeyNumber = f.KeyNumber;
  tail.ScreenPage[kBillingScreen] = 1;
  tail.ScreenPage[kDetailScreen] = 1;
  s.LoadedTrans = FieldText(tail, kHeaderScreen, kTransField, 1);
  tail.CurrentScreen = kDetailScreen;
  int n = 0;
  frame::RecordWalk walk(f, kInvoiceLineFile, 0);
  for (int16_t status = walk.First(op::kGetEqual, s.LoadedTrans);
       status == 0 && frame::StartsWith(walk.record(), s.LoadedTrans); status = walk.Next()) {
    ++n;
    const std::string scratch = records::PackScratchLine(records::UnpackInvoiceLine(walk.record()));
    PutScratchRecord(n, scratch);
    if (n <= kLinesPerPage) tail.EntryRecord[static_cast<size_t>(2 + n)] = rt::Fit(scratch, kLinePartLength);
  }
  UpdateLinePages(f, n);
}

bool DeleteInvoiceLines(frame::Frame& f, const InvoiceEntryState& s) {
  if (s.LoadedTrans.empty()) return true;
  while (frame::ReadRecord(f, kInvoiceLineFile, op::kGetEqual, 0, s.LoadedTrans) == 0 &&
         !f.UpdateConflictMet && frame::StartsWith(f.RecordBuffer(kInvoiceLineFile), s.LoadedTrans)) {
    Request(f, kInvoiceLineFile, op::kDelete);
    if (WriteFailed(f)) return false;
  }
  return !f.UpdateConflictMet;
}

namespace {

int16_t SaveAttempt(frame::Frame& f, InvoiceEntryState& s, int16_t operation) {
  const frame::MivoTail& tail = f.area.mivo;
  PackInvoiceHeader(f, s);
  ResetKey(f);
  Request(f, kInvoiceHeaderFile, op::kBeginTransaction);
  if (WriteFailed(f)) return AbortSave(f, operation);
  f.RecordBuffer(kInvoiceHeaderFile) = s.HeaderBuffer;
  ResetKey(f);
  Request(f, kInvoiceHeaderFile, operation);
  if (WriteFailed(f)) return AbortSave(f, operation);
  if (operation != op::kInsert && !DeleteInvoiceLines(f, s)) return AbortSave(f, operation);
  const std::string trans = FieldText(tail, kHeaderScreen, kTransField, 1);
  if (operation != op::kDelete) {
    const int pages = static_cast<int>(tail.ScreenPageCount[kDetailScreen]);
    for (long n = 1; n <= static_cast<long>(pages) * kLinesPerPage; ++n) {
      const std::string scratch = GetScratchRecord(n);
      if (records::ScratchLineIsEmpty(scratch)) continue;
      f.RecordBuffer(kInvoiceLineFile) = records::PackInvoiceLine(records::UnpackScratchLine(scratch, trans));
      ResetKey(f);
      Request(f, kInvoiceLineFile, op::kInsert);
      if (WriteFailed(f)) return AbortSave(f, operation);
    }
  }
  Request(f, kInvoiceHeaderFile, op::kEndTransaction);
  if (WriteFailed(f)) return AbortSave(f, operation);
  f.RecordOp = operation;
  f.RecordStatus = 0;
  if (operation == op::kDelete) {
    s.LoadedTrans.clear();
  } else {
    s.LoadedTrans = trans;
  }
  return 0;
}

}  // namespace

int16_t SaveInvoice(frame::Frame& f, InvoiceEntryState& s) {
  const int16_t operation = f.RecordOp;
  int16_t result = 0;
  f.RunAttempt([&] { result = SaveAttempt(f, s, operation); });
  return result;
}

}  // namespace billing
