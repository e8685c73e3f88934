#include "billing/line_pages.h"

#include "billing/billing_engine.h"
#include "billing/invoice_lines.h"
#include "frame/frame.h"
#include "records/invoice_record.h"
#include "runtime/text.h"

namespace billing {
namespace {

std::string& Row(frame::MivoTail& tail, int r) { return tail.EntryRecord[static_cast<size_t>(2 + r)]; }

int ShownPage(const frame::MivoTail& tail) { return static_cast<int>(tail.ScreenPage[kDetailScreen]); }
int PageCount(const frame::MivoTail& tail) {
  return static_cast<int>(tail.ScreenPageCount[kDetailScreen]);
}

long RecordOf(int page, int row) { return static_cast<long>(page - 1) * kLinesPerPage + row; }

std::string Blanks(float length) { return std::string(static_cast<size_t>(length), ' '); }

}  // namespace

void StorePageRows(frame::Frame& f) {
  frame::MivoTail& tail = f.area.mivo;
  for (int r = 1; r <= kLinesPerPage; ++r)
    PutScratchRecord(RecordOf(ShownPage(tail), r), rt::Fit(Row(tail, r), records::kScratchLength));
}

void LoadPageRows(frame::Frame& f) {
  frame::MivoTail& tail = f.area.mivo;
  for (int r = 1; r <= kLinesPerPage; ++r)
    Row(tail, r) = rt::Fit(GetScratchRecord(RecordOf(ShownPage(tail), r)), kLinePartLength);
}

bool GoToLinePage(frame::Frame& f, int p) {
  if (p < 1) return false;
  frame::MivoTail& tail = f.area.mivo;
  StorePageRows(f);
  tail.ScreenPage[kDetailScreen] = static_cast<float>(p);
  if (p > PageCount(tail)) {
    tail.ScreenPageCount[kDetailScreen] = static_cast<float>(p);
    for (int r = 1; r <= kLinesPerPage; ++r) Row(tail, r) = BlankRow();
  } else {
    LoadPageRows(f);
  }
  return true;
}

void ShiftLineRecords(frame::Frame& f, int row) {
  frame::MivoTail& tail = f.area.mivo;
  const int shown = ShownPage(tail);
  int count = PageCount(tail);
  const std::string last = shown == count ? Row(tail, kLinesPerPage)
                                          : GetScratchRecord(RecordOf(count, kLinesPerPage));
  if (!records::ScratchLineIsEmpty(last)) {
    const std::string blank(records::kScratchLength, ' ');
    for (int r = 1; r <= kLinesPerPage; ++r) PutScratchRecord(RecordOf(count + 1, r), blank);
    ++count;
    tail.ScreenPageCount[kDetailScreen] = static_cast<float>(count);
  }
  if (shown < count) {
    for (long n = RecordOf(count, kLinesPerPage) - 1; n > RecordOf(shown, kLinesPerPage); --n)
      PutScratchRecord(n + 1, GetScratchRecord(n));
    PutScratchRecord(RecordOf(shown + 1, 1),
                     rt::Fit(Row(tail, kLinesPerPage), records::kScratchLength));
  }
  for (int r = kLinesPerPage; r > row; --r) Row(tail, r) = Row(tail, r - 1);
  Row(tail, row) = BlankRow();
}

void InsertDetailLine(frame::Frame& f, int row) { ShiftLineRecords(f, row); }

void ClearBillingResults(InvoiceEntryState& s, BillingEngine& engine) {
  s.InvoiceSign = 1;
  s.CustomerBalance = 0;
  s.CustomerAmount = 0;
  s.BillingResults.fill(0);
  engine.ClearBillingResults();
}

void ClearInvoice(frame::Frame& f, InvoiceEntryState& s, BillingEngine& engine) {
  frame::MivoTail& tail = f.area.mivo;
  tail.DetailScratch = std::string(records::kScratchLength, ' ');
  for (long n = 1; n <= RecordOf(PageCount(tail), kLinesPerPage); ++n)
    PutScratchRecord(n, tail.DetailScratch);
  tail.EntryRecord[1] = Blanks(tail.HeaderPartOneLength);
  tail.EntryRecord[2] = Blanks(tail.HeaderPartTwoLength);
  for (int r = 1; r <= kLinesPerPage; ++r) Row(tail, r) = Blanks(tail.LinePartLength);
  tail.ScreenPageCount[kDetailScreen] = 1;
  tail.ScreenPage[kDetailScreen] = 1;
  s.BillingComputed = false;
  s.LoadedTrans.clear();
  ClearBillingResults(s, engine);
}

}  // namespace billing
