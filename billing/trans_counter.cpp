#include "billing/trans_counter.h"

#include "billing/entry_fields.h"
#include "billing/invoice_persistence.h"
#include "frame/common_functions.h"
#include "frame/frame.h"
#include "frame/invoice_entry_files.h"
#include "recman/status_codes.h"
#include "records/control_records.h"
#include "records/invoice_record.h"
#include "records/record_fields.h"
#include "runtime/text.h"

namespace billing {
namespace {

namespace op = recman::op;
using frame::kReceivablesControlFile;

const char* const kCounterKey = "R9";
constexpr int kTransWidth = 5;

void CounterRequest(frame::Frame& f, int operation) {
  f.CurrentFile = kReceivablesControlFile;
  f.RecordOp = static_cast<int16_t>(operation);
  f.KeyBuffer = kCounterKey;
  f.KeyNumber = 0;
  f.CallRecordManager();
}

// The TRANS field's text as a key.
std::string TransFieldKey(frame::Frame& f) {
  f.KeyBuffer = TransNumberForm(FieldText(f.area.mivo, kHeaderScreen, kTransField, 1));
  f.NormaliseKey();
  return f.KeyBuffer;
}

}  // namespace

std::string TransNumberForm(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return rt::Fit(text, kTransWidth);
  const std::string number = rt::TrimRight(text.substr(first));
  const bool digits = number.size() <= static_cast<size_t>(kTransWidth) &&
                      number.find_first_not_of("0123456789") == std::string::npos;
  return digits ? frame::ZeroPadNumber(number, kTransWidth) : rt::Fit(text, kTransWidth);
}

std::string ProposedTransText(frame::Frame& f, float value) {
  // The value as the counter's bytes would hold it, decoded by the one rule.
  const records::ReceivablesControlRecord counter{kCounterKey, 0, value};
  const float next = records::TransCounterFromControlRecord(
      records::Pack(records::ReceivablesControlLayout(), counter), recman::status::kOk);
  f.KeyBuffer = TransNumberForm(frame::NumberText(static_cast<long long>(next)).substr(1));
  f.NormaliseKey();
  return f.KeyBuffer;
}

void ProposeTransNumber(frame::Frame& f) {
  frame::MivoTail& tail = f.area.mivo;
  if (!rt::IsBlank(FieldText(tail, kHeaderScreen, kTransField, 1)) || tail.EntryRecord[1].substr(0, 1) != "A")
    return;
  SetFieldText(tail, kHeaderScreen, kTransField, 1, ProposedTransText(f, tail.InvoiceCounterValue));
  ShowFieldText(f, kHeaderScreen, kTransField, 1, ValuePair{f.common.NormalBackground, f.common.NormalForeground},
                false);
}

bool AdvanceTransCounter(frame::Frame& f, InvoiceEntryState& s) {
  frame::MivoTail& tail = f.area.mivo;
  f.MessageText.clear();
  f.MessageLineMode = 1;
  f.MessageLine();
  if (TransFieldKey(f) != s.ProposedTrans) return false;
  float read = 0;
  for (;;) {
    CounterRequest(f, op::kGetEqual + op::kNoWaitLockBias);
    const bool missing = f.RecordStatus == recman::status::kKeyNotFound;
    std::string& record = f.RecordBuffer(kReceivablesControlFile);
    read = records::TransCounterFromControlRecord(record, f.RecordStatus);
    record = missing ? rt::Fit(kCounterKey, records::kControlRecordLength)
                     : rt::Fit(record, records::kControlRecordLength);
    tail.InvoiceCounterValue = read + 1;
    records::PutNumber(record, *records::ReceivablesControlLayout().Find("next_trans"), tail.InvoiceCounterValue);
    CounterRequest(f, missing ? op::kInsert : op::kUpdate);
    // Another user made "R9" since it was found missing: take it from there.
    if (!(missing && f.RecordStatus == recman::status::kDuplicateKey)) break;
  }
  s.ProposedTrans = ProposedTransText(f, tail.InvoiceCounterValue);
  SetFieldText(tail, kHeaderScreen, kTransField, 1,
               frame::ZeroPadNumber(std::to_string(static_cast<long long>(read)), kTransWidth));
  return true;
}

}  // namespace billing
