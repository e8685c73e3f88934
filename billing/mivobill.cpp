#include "billing/mivobill.h"

#include "billing/after_field.h"
#include "billing/billing_screen.h"
#include "billing/entry_fields.h"
#include "billing/entry_messages.h"
#include "billing/entry_screens.h"
#include "billing/invoice_persistence.h"
#include "billing/line_pages.h"
#include "billing/loaded_invoice.h"
#include "billing/trans_counter.h"
#include "frame/entry_field_tables.h"
#include "frame/frame.h"
#include "frame/invoice_entry_files.h"
#include "frame/jobcost_area.h"
#include "frame/program_forms.h"
#include "recman/status_codes.h"
#include "runtime/text.h"
#include "screenlib/status_text.h"

namespace billing {
namespace {

namespace op = recman::op;
namespace status = recman::status;
using frame::kInvoiceHeaderFile;

const std::string& Label(const frame::MivoTail& t, int field) {
  return t.FieldLabel[static_cast<size_t>(frame::FieldIndex(kHeaderScreen, field))];
}

}  // namespace

BillingProgram::BillingProgram(frame::Frame& f)
    : f_(f), engine_(f), painting_(f, s_, engine_), fields_(f, s_, engine_, painting_) {
  ClearBillingResults(s_, engine_);
  s_.ProposedTrans = ProposedTransText(f_, f_.area.mivo.InvoiceCounterValue);
}

void BillingProgram::PaintCurrentScreen() {
  frame::MivoTail& t = f_.area.mivo;
  if (!s_.BillingComputed && t.CurrentScreen == kBillingScreen) {
    ComputeBilling(f_, s_, engine_);
    s_.BillingComputed = true;
  }
  PaintScreen(f_, s_, engine_);
  if (t.CurrentScreen == kBillingScreen) ShowBillingResults(f_, s_, engine_);
  if (s_.ScreenSwitched) {
    s_.ScreenSwitched = false;
    ShowAllFields(f_, s_);
    if (t.CurrentScreen == kHeaderScreen) {
      s_.CurrentRow = 1;
      RefreshHeaderLookUps(f_, s_, engine_);
      RefreshJobLookUps(f_, s_, engine_);
    }
  }
}

void BillingProgram::BillingMain() {
  Next next = Next::kPaint;
  for (;;) {
    if (next == Next::kPaint) PaintCurrentScreen();
    fields_.EditFields();
    if (s_.ScreenSwitched) {
      next = Next::kPaint;
      continue;
    }
    s_.ActionLetter = f_.area.mivo.EntryRecord[1].substr(0, 1);
    f_.MessageLineMode = 1;
    f_.MessageText.clear();
    f_.MessageLine();
    if (s_.LastKey == f_.common.KeyEscape) f_.TransferControl();
    next = RunAction();
  }
}

BillingProgram::Next BillingProgram::RunAction() {
  const std::string& letter = s_.ActionLetter;
  if (letter == "A") return Add();
  if (letter == "C") return WriteLoaded(op::kUpdate);
  if (letter == "D") return WriteLoaded(op::kDelete);
  f_.KeyBuffer = s_.SavedKey;
  f_.KeyNumber = s_.SavedKeyNumber;
  if (letter == "N") return Browse(false);
  if (letter == "P") return Browse(true);
  if (letter == "L") return FirstOrLast(true);
  if (letter == "F") return FirstOrLast(false);
  return Inquire();
}

BillingProgram::Next BillingProgram::Add() {
  frame::MivoTail& t = f_.area.mivo;
  if (!s_.BillingComputed) {
    t.CurrentScreen = kBillingScreen;
    const bool gathered = ComputeBilling(f_, s_, engine_);
    t.CurrentScreen = kHeaderScreen;
    ShowInvoiceTotal(f_, s_, engine_);
    // A bill whose inputs could not be gathered is no bill: the invoice
    // stays on the screens (the message line has said why).
    if (!gathered) return Next::kEdit;
    s_.BillingComputed = true;
  }
  f_.RecordOp = op::kInsert;
  const int16_t result = SaveInvoice(f_, s_);
  if (result != status::kOk) return MessagePath();
  ClearInvoice(f_, s_, engine_);
  t.CurrentScreen = kHeaderScreen;
  return Next::kPaint;
}

BillingProgram::Next BillingProgram::WriteLoaded(int16_t operation) {
  f_.RecordOp = operation;
  if (WriteLoadedInvoice(f_, s_) != status::kOk) return MessagePath();
  f_.area.mivo.CurrentScreen = kHeaderScreen;
  return Next::kEdit;
}

int16_t BillingProgram::ReadHeader(int16_t operation) {
  f_.CurrentFile = kInvoiceHeaderFile;
  f_.RecordOp = operation;
  f_.CallRecordManager();
  return f_.RecordStatus;
}

BillingProgram::Next BillingProgram::Browse(bool prior) {
  if (rt::IsBlank(f_.KeyBuffer)) return NoKey();
  const int16_t result = ReadHeader(prior ? op::kGetPrevious : op::kGetNext);
  if (result == status::kOk) return AfterRecordRead();
  if (result == status::kEndOfFile) return EndOfKey(prior);
  return StatusMessage(result);
}

BillingProgram::Next BillingProgram::EndOfKey(bool prior) {
  const frame::MivoTail& t = f_.area.mivo;
  std::string label = Label(t, key_field_);
  if (!prior) {
    f_.WorkText = label;
    f_.NormaliseWorkText();
    label = f_.WorkText;
  }
  f_.MessageText = (prior ? t.StartOfKeyText : t.EndOfKeyText) + label + t.QuoteText;
  return MessagePath();
}

BillingProgram::Next BillingProgram::FirstOrLast(bool last) {
  std::string key;
  if (rt::IsBlank(f_.KeyBuffer) && !KeyFromHeader(key)) return NoKey();
  const int16_t result = ReadHeader(last ? op::kGetLast : op::kGetFirst);
  if (result == status::kOk) return AfterRecordRead();
  return StatusMessage(result);
}

BillingProgram::Next BillingProgram::Inquire() {
  std::string key;
  if (!KeyFromHeader(key)) return NoKey();
  const int16_t result = ReadHeader(op::kGetGreaterOrEqual);
  if (result != status::kOk && result != status::kEndOfFile) return StatusMessage(result);
  f_.WorkText = key;
  f_.NormaliseWorkText();
  const std::string typed = rt::TrimRight(f_.WorkText);
  if (result == status::kEndOfFile || f_.KeyBuffer.compare(0, typed.size(), typed) != 0) {
    // The invoice on the screens is no longer the one read: Change and
    // Delete are refused until the next read.
    ForgetLoadedInvoice(s_);
    f_.MessageText = f_.area.mivo.NotFoundText;
    return MessagePath();
  }
  return AfterRecordRead();
}

BillingProgram::Next BillingProgram::AfterRecordRead() {
  frame::MivoTail& t = f_.area.mivo;
  fields_.MarkCurrentField(s_.SavedKeyNumber);
  LoadInvoiceLines(f_, s_);
  t.CurrentScreen = kHeaderScreen;
  ShowAllFields(f_, s_);
  RefreshHeaderLookUps(f_, s_, engine_);
  s_.DisplayOnly = true;
  RefreshJobLookUps(f_, s_, engine_);
  s_.BillingComputed = true;
  ComputeBilling(f_, s_, engine_);
  ShowInvoiceTotal(f_, s_, engine_);
  s_.DisplayOnly = false;
  return Next::kEdit;
}

bool BillingProgram::KeyFromHeader(std::string& key) {
  key_field_ = fields_.FindFieldByKey(key);
  f_.KeyBuffer = key;
  return f_.KeyNumber >= 0;
}

BillingProgram::Next BillingProgram::NoKey() {
  f_.MessageText = f_.area.mivo.NoKeyText;
  return MessagePath();
}

BillingProgram::Next BillingProgram::StatusMessage(int16_t result) {
  f_.MessageText = screen::RecordManagerStatusText(result);
  return MessagePath();
}

BillingProgram::Next BillingProgram::MessagePath() {
  ShowMessageAndWait(f_);
  f_.area.mivo.CurrentScreen = kHeaderScreen;
  return Next::kEdit;
}

void RunMivobill() {
  frame::JobCostArea area;
  frame::Frame f(area, frame::MivobillForm());
  f.ProgramStart();
  f.ProgramTitle = "A/R -to- J/C INVOICE ENTRY";
  BillingProgram program(f);
  // An error of the command loop (the scratch file gone under it ...)
  // goes to the error trap: Enter carries on with the invoice on the
  // screens, Esc returns to the menu.
  f.Trapped([&] { program.BillingMain(); });
  f.TransferControl();
}

}  // namespace billing
