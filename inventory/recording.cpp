// Recording: the pages of the work file inserted into DURA, in correct
// mode in place of the records loaded (or of the whole file), all in one
// record-manager transaction that any failure undoes.
#include <string>

#include "frame/file_initialise.h"
#include "frame/frame.h"
#include "inventory/duraent.h"
#include "inventory/selection.h"
#include "recman/status_codes.h"
#include "records/inventory_files.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "screenlib/status_text.h"

namespace inventory {
namespace {

namespace op = recman::op;

struct Stop {
  int16_t status = 0;
  long record = 0;  // the work-file record that failed; 0 before the inserts
};

int16_t Outcome(const frame::Frame& f) {
  return f.UpdateConflictMet ? recman::status::kConflict : f.RecordStatus;
}

void Request(frame::Frame& f, int16_t operation) {
  f.CurrentFile = kTransactionFile;
  f.KeyBuffer = std::string(frame::kKeyWidth, ' ');
  f.KeyNumber = 0;
  f.RecordOp = operation;
  f.CallRecordManager();
}

// The normalised item key and location of a line, and four blanks.
std::string DuraRecord(frame::Frame& f, const std::string& line) {
  records::InventoryTransaction t = records::InventoryTransaction::Unpack(line);
  for (std::string* key : {&t.item, &t.location}) {
    f.KeyBuffer = *key;
    f.NormaliseKey();
    *key = f.KeyBuffer;
  }
  return t.Pack();
}

// Deletes the records the selection loaded, met again by the same walk;
// a loaded record changed or gone meanwhile stops it with 80.
int16_t DeleteLoaded(frame::Frame& f, DuraentState& s) {
  const frame::DuraentTail& tail = f.area.duraent;
  for (LoadedRecord& r : s.Loaded) r.met = false;
  int16_t stop = 0;
  int16_t status = SelectionWalk(f, CriterionOf(tail, 1), static_cast<int16_t>(tail.SelectKeyNumber), [&] {
    std::string& buffer = f.RecordBuffer(kTransactionFile);
    const std::string record = buffer;
    f.RecordOp = op::kGetPosition;
    f.CallRecordManager();
    const std::string position = buffer.substr(0, 4);
    buffer = record;
    if ((stop = Outcome(f)) != 0) return false;
    for (LoadedRecord& r : s.Loaded) {
      if (r.met || r.position != position) continue;
      if (r.record != record) {
        stop = recman::status::kConflict;
        return false;
      }
      r.met = true;
      f.RecordOp = op::kDelete;
      f.CallRecordManager();
      stop = Outcome(f);
      return stop == 0;
    }
    return true;
  });
  if (status == -1) return stop;
  if (status != 0) return status;
  for (const LoadedRecord& r : s.Loaded)
    if (!r.met) return recman::status::kConflict;
  return 0;
}

Stop WriteAll(frame::Frame& f, DuraentState& s) {
  Request(f, op::kBeginTransaction);
  if (int16_t st = Outcome(f); st != 0) return {st, 0};
  if (f.area.duraent.EntryMode == 1) {
    int16_t st = 0;
    if (s.EmptyBeforeRecording) {
      f.CurrentFile = kTransactionFile;
      st = frame::PurgeFile(f, s.Init);
    } else {
      st = DeleteLoaded(f, s);
    }
    if (st != 0) return {st, 0};
  }
  const long records = static_cast<long>(s.PageCount) * kLinesPerPage;
  for (long n = 1; n <= records; ++n) {
    const std::string line = GetWorkRecord(f, n);
    if (rt::IsBlank(line)) continue;
    f.RecordBuffer(kTransactionFile) = DuraRecord(f, line);
    Request(f, op::kInsert);
    if (int16_t st = Outcome(f); st != 0) return {st, n};
  }
  Request(f, op::kEndTransaction);
  return {Outcome(f), 0};
}

void TellStop(frame::Frame& f, const Stop& stop) {
  std::string where = "NOT RECORDED";
  if (stop.record > 0)
    where += " - Page " + std::to_string((stop.record - 1) / kLinesPerPage + 1) + " Line " +
             std::to_string((stop.record - 1) % kLinesPerPage + 1);
  f.ShowReverseMessageAndWait(where + ": " + screen::RecordManagerStatusText(stop.status) + "  <Enter>=Continue",
                              false);
}

}  // namespace

int16_t RecordEntries(frame::Frame& f, DuraentState& s) {
  if (f.UserIsReadOnly()) {
    f.AccessDenied();
    return recman::status::kAccessDenied;
  }
  f.MessageText = "";
  f.MessageLineMode = 1;
  f.MessageLine();
  RtTextColours(f.common.NormalForeground, f.common.NormalBackground);
  RtPrintAt(25, 1, "RECORDING SESSION");
  RtTextColours(f.common.NormalBackground, f.common.NormalForeground);
  Stop stop;
  f.RunAttempt([&] { stop = WriteAll(f, s); });
  if (stop.status == 0) return 0;
  // A transaction that never began gives its status back here, not to the
  // fatal window.
  f.QuietStatusFlag = 1;
  Request(f, op::kAbortTransaction);
  TellStop(f, stop);
  return stop.status;
}

}  // namespace inventory
