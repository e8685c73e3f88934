// Correct mode: the selection loaded into the work file, each record kept
// with its position so that recording deletes exactly those records.
#include "frame/frame.h"
#include "inventory/duraent.h"
#include "inventory/selection.h"
#include "recman/status_codes.h"
#include "records/inventory_files.h"

namespace inventory {

// Keeps a selected record twice: as a line of the work file and, whole with its position, in
// s.Loaded. Returns the walk's status, or that of a failed position read.
int16_t LoadSelection(frame::Frame& f, DuraentState& s) {
  const frame::DuraentTail& tail = f.area.duraent;
  long count = 0;
  s.Loaded.clear();
  int16_t position_status = 0;
  int16_t status = SelectionWalk(f, CriterionOf(tail, 1), static_cast<int16_t>(tail.SelectKeyNumber), [&] {
    std::string& buffer = f.RecordBuffer(kTransactionFile);
    // The position read puts its result into the same buffer, so the record is copied first and
    // put back afterwards.
    const std::string record = buffer;
    f.RecordOp = recman::op::kGetPosition;
    f.CallRecordManager();
    position_status = f.RecordStatus;
    const std::string position = buffer.substr(0, 4);
    buffer = record;
    if (position_status != 0) return false;
    ++count;
    const std::string line = record.substr(0, records::InventoryTransaction::kLineLength);
    PutWorkRecord(f, count, line);
    if (count <= kLinesPerPage) s.PageLine[static_cast<size_t>(count)] = line;
    s.Loaded.push_back({position, record, false});
    return true;
  });
  if (status == -1) status = position_status;
  s.CurrentPage = 1;
  // Rounds up: with 10 lines a page, 21 records make 3 pages. An empty selection still gets one,
  // filled with blank lines below.
  s.PageCount = static_cast<int>((count + kLinesPerPage - 1) / kLinesPerPage);
  if (s.PageCount < 1) s.PageCount = 1;
  for (long n = count + 1; n <= static_cast<long>(s.PageCount) * kLinesPerPage; ++n) PutWorkRecord(f, n, BlankLine());
  return status;
}

}  // namespace inventory
