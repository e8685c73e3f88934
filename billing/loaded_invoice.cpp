#include "billing/loaded_invoice.h"

#include "billing/invoice_persistence.h"
#include "frame/frame.h"
#include "frame/invoice_entry_files.h"
#include "frame/record_reads.h"
#include "recman/status_codes.h"
#include "records/invoice_record.h"
#include "runtime/text.h"
#include "screenlib/status_text.h"

namespace billing {
namespace {

namespace op = recman::op;
namespace status = recman::status;
using frame::kInvoiceHeaderFile;

constexpr int16_t kTransKey = 1;

int16_t Refuse(frame::Frame& f, int16_t code, const std::string& text) {
  f.RecordStatus = code;
  f.MessageText = text;
  return code;
}

}  // namespace

void ForgetLoadedInvoice(InvoiceEntryState& s) {
  s.LoadedHeader.clear();
  s.LoadedTrans.clear();
}

int16_t CheckLoadedInvoice(frame::Frame& f, InvoiceEntryState& s) {
  if (s.LoadedHeader.empty() || s.LoadedTrans.empty())
    return Refuse(f, status::kKeyNotFound, f.area.mivo.NotFoundText);
  const int16_t read = frame::ReadRecord(f, kInvoiceHeaderFile, op::kGetEqual, kTransKey, s.LoadedTrans);
  if (read != status::kOk) return Refuse(f, read, screen::RecordManagerStatusText(read));
  if (rt::Fit(f.RecordBuffer(kInvoiceHeaderFile), records::kHeaderLength) != s.LoadedHeader)
    return Refuse(f, status::kConflict, screen::RecordManagerStatusText(status::kConflict));
  return status::kOk;
}

int16_t WriteLoadedInvoice(frame::Frame& f, InvoiceEntryState& s) {
  const int16_t operation = f.RecordOp;
  int16_t result = CheckLoadedInvoice(f, s);
  if (result == status::kOk) {
    f.RecordOp = operation;
    result = SaveInvoice(f, s);
  }
  f.KeyBuffer = s.SavedKey;
  f.KeyNumber = s.SavedKeyNumber;
  f.RecordOp = operation;
  if (result != status::kOk) return result;
  if (operation == op::kDelete) {
    ForgetLoadedInvoice(s);
  } else {
    s.LoadedHeader = s.HeaderBuffer;
  }
  return status::kOk;
}

}  // namespace billing
