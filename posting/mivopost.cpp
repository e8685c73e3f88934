// MIVOPOST's run: start, the files, the walk over the printed-invoice list
// with one transaction per invoice, and the end.
#include "posting/mivopost.h"

#include <algorithm>

#include "frame/common_functions.h"
#include "frame/jobcost_config.h"
#include "frame/program_forms.h"
#include "frame/record_reads.h"
#include "recman/status_codes.h"
#include "records/billing_format_record.h"
#include "records/control_records.h"
#include "records/file_layouts.h"
#include "records/invoice_record.h"
#include "records/record_fields.h"
#include "runtime/rt.h"
#include "runtime/text.h"

namespace posting {
namespace {

namespace op = recman::op;

using frame::kLocalFile;
using frame::kRecordManagerFile;
constexpr int kPositionWidth = 4;

struct OwnFile {
  int number;
  const char* name;
  int16_t state;
  int length;
};

// The program's own files after JCONE, in the order they are opened.
constexpr OwnFile kOwnFiles[] = {
    {kHeaderFile, "MIVOHDR", kRecordManagerFile, records::kHeaderLength},
    {kLineFile, "MIVOLIN", kRecordManagerFile, records::kLineLength},
    {kHoldFile, "MIVOHOLD", kRecordManagerFile, 35},
    {kJobCostTransactionFile, "JCCURTRN", kRecordManagerFile, 110},
    {kJobIncomeFile, "JCINCMST", kRecordManagerFile, 235},
    {kFormatDetailFile, "MIVOBIL2", kRecordManagerFile, records::kFormatDetailLength},
    {kReceivablesControlFile, "ARONE", kRecordManagerFile, records::kControlRecordLength},
    {kListFile, records::kPrintedListFileName, kLocalFile, records::kPrintedListRecordLength},
    {kDefaultsFile, "ARDEFLTS", kRecordManagerFile, 130},
};

frame::ProgramForm PostingForm(std::function<bool()> completed, std::function<void()> on_exit) {
  frame::ProgramForm form = frame::MivopostForm(std::move(completed));
  // Whatever way the program leaves (Esc on LOCK ACTIVE or in the error
  // window, the fatal window), an invoice half posted is undone first.
  form.files_to_close = [close = form.files_to_close, on_exit = std::move(on_exit)](
                            const frame::Frame& f) {
    on_exit();
    return close(f);
  };
  return form;
}

}  // namespace

PostingProgram::PostingProgram(frame::JobCostArea& area)
    : f(area, PostingForm([this] { return completed_; },
                          [this] {
                            if (in_transaction_) AbortInvoice();
                          })) {
  f.ProgramTitle = "J/C INVOICE POST";
}

void PostingProgram::PostInvoices() {
  f.ProgramStart();
  if (!AllowedToPost()) f.TransferControl();
  OpenPostingFiles();
  if (!PostList()) EndAfterFailure();
  f.TransferControl();
}

bool PostingProgram::AllowedToPost() {
  if (!f.UserIsReadOnly()) return true;
  f.AccessDenied();
  return false;
}

void PostingProgram::OpenPostingFiles() {
  // The customer file the menu opened gets its field buffer, as the
  // receivables programs keep it.
  f.Trapped(kCustomerFile, [this] {
    f.CurrentFile = kCustomerFile;
    f.OpenFieldBuffer();
  });
  f.OpenFile(kJobCostControlFile, "JCONE", kRecordManagerFile, records::kControlRecordLength);
  int16_t status = frame::ReadRecord(f, kJobCostControlFile, op::kGetEqual, 0, "R2");
  const std::string r2 = frame::GetRecordBody(f.RecordBuffer(kJobCostControlFile), status);
  status = frame::ReadRecord(f, kJobCostControlFile, op::kGetEqual, 0, "R3");
  const std::string r3 = frame::GetRecordBody(f.RecordBuffer(kJobCostControlFile), status);
  config_ = LoadJobCostConfig(r2, r3);
  f.CurrentFile = kJobCostControlFile;
  f.CloseDataFile();
  for (const OwnFile& file : kOwnFiles) f.OpenFile(file.number, file.name, file.state, file.length);
}

bool PostingProgram::PostList() {
  f.MessageLineMode = 1;
  f.MessageLine();
  head_ = records::Unpack(records::PrintedListHeadLayout(), ListRecord(1));
  if (head_.count == 0) return true;
  // A count that is negative or says more entries than the file holds
  // belongs to no list a print run wrote: nothing of it is posted.
  long records_there = 0;
  RtRandomRecordCount(kListFile, records_there);
  const long last = head_.count + 1L;
  if (head_.count < 0 || last > records_there) {
    failure_ = {kListFile, 0, 0, false,
                "NOT POSTED: THE PRINTED-INVOICE LIST SAYS " + std::to_string(head_.count) +
                    " INVOICES, ITS FILE HOLDS " + std::to_string(std::max(records_there - 1, 0L))};
    return false;
  }
  f.MessageLineMode = 1;
  f.MessageLine();
  for (long n = 2; n <= last; ++n) {
    bool posted = false;
    f.RunAttempt([&] { posted = PostListEntry(n); });
    if (!posted) return false;
  }
  if (skipped_ > 0)
    ShowUntilEnter("INVOICES NOT POSTED: " + std::to_string(skipped_) +
                   " (POSTED BEFORE OR NOT FOUND)  -  Press <Enter> to continue");
  completed_ = true;
  return true;
}

void PostingProgram::EndAfterFailure() {
  if (in_transaction_) AbortInvoice();
  if (!failure_.message.empty()) {
    ShowUntilEnter(failure_.message);
  } else if (!failure_.conflict) {
    // The fatal window names the write that failed and its status.
    f.CurrentFile = failure_.file;
    f.RecordOp = failure_.op;
    f.RecordStatus = failure_.status;
    f.FatalFileError();
  }
  f.TransferControl();
}

bool PostingProgram::PostListEntry(long record_number) {
  const records::PrintedListEntry entry =
      records::Unpack(records::PrintedListEntryLayout(), ListRecord(record_number));
  invoice_number_ = entry.invoice_number;
  f.KeyBuffer = SixCharacterKey(invoice_number_);
  f.NormaliseKey();
  invoice_reference_ = rt::Fit(f.KeyBuffer, 6);
  if (entry.mark != "P") return true;

  BeginInvoice();
  if (!ReadListedHeader(entry)) return true;
  int16_t format_status = frame::ReadRecord(f, kFormatDetailFile, op::kGetEqual, 0,
                                            invoice_.header.billing_key);
  // The header was unpacked as it was read; its format's entries join it.
  invoice_.entries = BillingEntries(f.RecordBuffer(kFormatDetailFile), format_status);
  if (!Write(kHeaderFile, op::kDelete)) return false;
  for (int16_t row : {13, 14}) {
    f.CursorRow = row;
    f.CursorColumn = 1;
    f.MoveCursor();
    f.MessageText = f.BlanksToLineEnd();
    f.ShowText();
  }
  f.MessageText = "POSTING INVOICE: ";
  f.MessageWindowSwitchA = 1;
  f.MessageWindow();
  terms_days_ = TermsDays();
  if (!PostHeaderEntries() || !WriteDistributionLines() || !DeletePostedInvoiceLines() ||
      !UpdateJobIncome() || !EndInvoice())
    return false;
  ++posted_;
  return true;
}

// Record n of the list; a record beyond its end reads as blanks. A read
// that fails goes to the error trap (Enter reads again).
std::string PostingProgram::ListRecord(long n) {
  std::string record;
  f.Trapped(kListFile, [&] {
    const int error = RtGetRecord(kListFile, n, record);
    if (error != 0) rt::RaiseRuntimeError(error);
  });
  return record;
}

// The header by its listed position, locked, inside the invoice's
// transaction. Any status but 0 (43: the position holds no record, as
// after an earlier posting) skips the entry.
bool PostingProgram::ReadListedHeader(const records::PrintedListEntry& entry) {
  f.CurrentFile = kHeaderFile;
  f.RecordOp = static_cast<int16_t>(op::kGetDirect + op::kNoWaitLockBias);
  f.KeyNumber = 0;
  f.RecordBuffer(kHeaderFile) = rt::Fit(entry.position, kPositionWidth) +
                                std::string(records::kHeaderLength - kPositionWidth, ' ');
  f.QuietStatusFlag = 1;
  f.CallRecordManager();
  f.QuietStatusFlag = 0;
  if (f.RecordStatus == 0 && !f.UpdateConflictMet) {
    invoice_.header = records::UnpackInvoiceHeader(f.RecordBuffer(kHeaderFile));
    return true;
  }
  const int16_t status = f.RecordStatus;
  AbortInvoice();
  SkipEntry(entry.invoice_number, status);
  return false;
}

void PostingProgram::SkipEntry(const std::string& invoice_number, int16_t status) {
  ++skipped_;
  f.MessageText = "INVOICE " + invoice_number + " NOT POSTED - STATUS " + std::to_string(status) +
                  ": " + f.StatusTextOf(status);
  f.MessageLineMode = 1;
  f.MessageLine();
}

// The ARDEFLTS record of the header's terms code: its days (0 when the
// code has no record).
int16_t PostingProgram::TermsDays() {
  const int16_t status =
      frame::ReadRecord(f, kDefaultsFile, op::kGetEqual, 0, invoice_.header.terms);
  if (status != 0) return 0;
  return records::GetInt16(f.RecordBuffer(kDefaultsFile),
                           records::FindFileLayout("ARDEFLTS")->Find("days")->pos);
}

bool PostingProgram::PostHeaderEntries() {
  for (int k = 1; k <= kEntries; ++k) {
    entry_number_[static_cast<size_t>(k)] = invoice_number_;
    entry_class_[static_cast<size_t>(k)] = invoice_.header.class_code;
    const std::string& flag = invoice_.entries[static_cast<size_t>(k)].flag;
    if (flag != kBillingFlag && flag != kRetentionFlag) continue;
    if (std::abs(invoice_.header.results[static_cast<size_t>(k)]) < kLeastAmount) continue;
    if (flag == kRetentionFlag) {
      if (!NextRetentionInvoiceNumber(entry_number_[static_cast<size_t>(k)])) return false;
      entry_class_[static_cast<size_t>(k)] = kRetentionClass;
    }
    ShowAt(13, 50, entry_number_[static_cast<size_t>(k)]);
    if (!PostBillingAmount(k)) return false;
  }
  return true;
}

bool PostingProgram::NextRetentionInvoiceNumber(std::string& number) {
  const int16_t status = frame::ReadRecord(f, kReceivablesControlFile,
                                           op::kGetEqual + op::kNoWaitLockBias, 0, "R9");
  std::string& record = f.RecordBuffer(kReceivablesControlFile);
  const records::InvoiceCounter counter = records::ReadInvoiceCounter(record, status);
  if (counter.damaged) {
    failure_ = {kReceivablesControlFile, static_cast<int16_t>(op::kGetEqual), status, false,
                "NOT POSTED: " + records::InvoiceCounterText(record)};
    return false;
  }
  if (status != 0) record = rt::Fit("R9", records::kControlRecordLength);
  number = frame::ZeroPadNumber(std::to_string(static_cast<long>(counter.next)), 5);
  records::PutSingle(record, records::ReceivablesControlLayout().Find("next_invoice")->pos,
                     records::InvoiceCounterAfter(counter.next));
  return Write(kReceivablesControlFile, status == 0 ? op::kUpdate : op::kInsert);
}

// One write of the invoice being posted. The status comes back to the
// program (the frame's quiet call): anything but 0, or an update conflict,
// fails the invoice.
bool PostingProgram::Write(int file, int16_t operation) {
  f.CurrentFile = file;
  f.RecordOp = operation;
  f.KeyNumber = 0;
  f.KeyBuffer = std::string(frame::kKeyWidth, ' ');
  f.QuietStatusFlag = 1;
  f.CallRecordManager();
  f.QuietStatusFlag = 0;
  if (f.RecordStatus != 0 || f.UpdateConflictMet) {
    failure_ = {file, operation, f.RecordStatus, f.UpdateConflictMet, ""};
    return false;
  }
  if (after_write) after_write();
  return true;
}

int16_t PostingProgram::ReadForUpdate(int file, const std::string& key) {
  const auto found = written_.find(file);
  if (found != written_.end() && found->second == key) return 0;
  return frame::ReadRecord(f, file, op::kGetEqual + op::kNoWaitLockBias, 0, key);
}

void PostingProgram::Wrote(int file, const std::string& key) { written_[file] = key; }

void PostingProgram::BeginInvoice() {
  written_.clear();
  f.CurrentFile = kHeaderFile;
  f.RecordOp = op::kBeginTransaction;
  f.CallRecordManager();
  in_transaction_ = true;
}

bool PostingProgram::EndInvoice() {
  f.CurrentFile = kHeaderFile;
  f.RecordOp = op::kEndTransaction;
  f.QuietStatusFlag = 1;
  f.CallRecordManager();
  f.QuietStatusFlag = 0;
  if (f.RecordStatus != 0) {
    failure_ = {kHeaderFile, op::kEndTransaction, f.RecordStatus, false, ""};
    return false;
  }
  in_transaction_ = false;
  return true;
}

void PostingProgram::AbortInvoice() {
  // Cleared first: a failing abort that leaves through TransferControl
  // must not come back here.
  in_transaction_ = false;
  f.CurrentFile = kHeaderFile;
  f.RecordOp = op::kAbortTransaction;
  f.QuietStatusFlag = 1;
  f.CallRecordManager();
  f.QuietStatusFlag = 0;
}

void PostingProgram::ShowUntilEnter(const std::string& text) {
  f.MessageText = text;
  f.MessageLineMode = 3;
  f.MessageLine();
  do {
    f.PrepareWarning();
    f.GetPromptKey();
  } while (f.KeyAnswer != f.common.KeyEnter);
}

void PostingProgram::ShowAt(int row, int column, const std::string& text) {
  f.CursorRow = static_cast<int16_t>(row);
  f.CursorColumn = static_cast<int16_t>(column);
  f.MoveCursor();
  f.MessageText = text;
  f.ShowText();
}

}  // namespace posting
