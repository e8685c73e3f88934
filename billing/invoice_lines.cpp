/*
 * Turns cost records into packed invoice lines held in memory, and writes them to the scratch file
 * only once all of them could be made. PostCostDetail reads the two format flags and runs one
 * LineFiller through a pass for each column that asks for lines. A pass walks the transactions in
 * job number order, filters them, and either makes a line from each or adds it to a running group.
 * Every line ends in StoreCostDetailLine, and a false result travels straight up with its reason
 * in fault_. UpdateLinePages then fits the page count and the blank remainder to the number of
 * lines.
 */
#include "billing/invoice_lines.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "billing/jobcost_files.h"
#include "frame/common_functions.h"
#include "frame/frame.h"
#include "frame/record_reads.h"
#include "recman/status_codes.h"
#include "records/invoice_record.h"
#include "records/record_fields.h"
#include "runtime/rt.h"
#include "runtime/rt_error.h"
#include "runtime/text.h"
#include "screenlib/number_format.h"

namespace billing {
namespace {

constexpr int kJobNumberWidth = 20;
constexpr int kMaxDecimals = 5;
const char* const kSummaryText = "SUMMARY POSTING";

// The shape of one filling: what the walk takes and where its lines go.
class LineFiller {
 public:
  // The frame and the filter are held by reference and must outlive the filler; the keys and the
  // period are worked out once, for all passes.
  LineFiller(frame::Frame& f, const InvoiceBillingKeys& invoice, const records::CostFilter& filter,
             bool hold_costs)
      : f_(f),
        tail_(f.area.mivo),
        keys_(JobKeys::Of(f, invoice.job_number)),
        period_(BillingPeriod::Of(invoice)),
        filter_(filter),
        hold_costs_(hold_costs) {}

  // Each returns false once a line could not be made.
  bool PostDetailLines(int column);
  bool PostSummaryLines(int column, int digit);

  std::vector<std::string>& lines() { return lines_; }
  const LineFault& fault() const { return fault_; }

 private:
  // kSkip passes over one record, while kStop ends the walk.
  enum class Verdict { kTake, kSkip, kStop };
  Verdict FilterCostTransaction(const records::CostTransactionRecord& t, int column) const;
  // Walks the transactions from the walk key and hands each one the
  // filter takes to `take`; false as soon as `take` gives false.
  template <class Take>
  bool WalkTakenTransactions(int column, Take&& take);
  bool PostPayablesHoldLines();
  bool StoreSummaryLine(const std::string& group, double units, double amount, int column,
                        int digit);
  bool StoreCostDetailLine(records::InvoiceLineRecord& line, double units, double amount);
  // False, with the fault naming the record, when units or amount is no
  // finite number: no line may show it, no summary may add it.
  bool Finite(int file, const std::string& key, double units, double amount);

  frame::Frame& f_;
  const frame::MivoTail& tail_;
  const JobKeys keys_;
  const BillingPeriod period_;
  const records::CostFilter& filter_;
  const bool hold_costs_;
  // Packed lines in the order they were made, over all passes; index 0 becomes scratch record 1.
  std::vector<std::string> lines_;
  LineFault fault_;
};

// The set is a string of codes without separators: "12" takes the sources "1" and "2".
bool Contains(const std::string& set, const std::string& code) {
  return set.find(code) != std::string::npos;
}

LineFiller::Verdict LineFiller::FilterCostTransaction(const records::CostTransactionRecord& t,
                                                      int column) const {
  // This test comes first because it alone ends the walk. Keys that share the prefix lie together,
  // so the first one without it means no more can follow.
  if (!frame::StartsWith(t.job_number, keys_.walk_key)) return Verdict::kStop;
  if (keys_.ColumnOf(t.job_number) != column) return Verdict::kSkip;
  if (CostTypeNumber(t.cost_type, tail_) == 0) return Verdict::kSkip;
  if (!period_.Contains(t.date)) return Verdict::kSkip;
  // An empty set narrows nothing; the same holds for the sources below.
  if (!filter_.cost_types.empty() && !Contains(filter_.cost_types, t.cost_type))
    return Verdict::kSkip;
  if (!filter_.sources.empty() && !Contains(filter_.sources, t.source)) return Verdict::kSkip;
  // These costs come from the holding file instead, and taking both would bill them twice.
  if (hold_costs_ && t.source[0] == records::CostTransactionRecord::kPayablesSource)
    return Verdict::kSkip;
  return Verdict::kTake;
}

// Units and amount are left out, since StoreCostDetailLine turns them into text and may refuse
// them.
records::InvoiceLineRecord DetailLineOf(const records::CostTransactionRecord& t) {
  records::InvoiceLineRecord line;
  line.job_number = t.job_number;
  line.date = t.date;
  line.cost_type = t.cost_type;
  line.description = t.description;
  line.document = t.document;
  line.reference = t.reference;
  return line;
}

template <class Take>
bool LineFiller::WalkTakenTransactions(int column, Take&& take) {
  frame::RecordWalk walk(f_, kTransactionFile, 0);
  for (int16_t status = walk.First(recman::op::kGetGreaterOrEqual, keys_.walk_key); status == 0;
       status = walk.Next()) {
    const records::CostTransactionRecord t = records::CostTransactionRecord::Unpack(walk.record());
    const Verdict verdict = FilterCostTransaction(t, column);
    if (verdict == Verdict::kStop) break;
    if (verdict == Verdict::kSkip) continue;
    // Only taken transactions are tested, so a bad number in a skipped one does not stop the
    // filling.
    if (!Finite(kTransactionFile, t.job_number, t.units, t.amount) || !take(t)) return false;
  }
  return true;
}

bool LineFiller::PostDetailLines(int column) {
  const bool made = WalkTakenTransactions(column, [&](const records::CostTransactionRecord& t) {
    records::InvoiceLineRecord line = DetailLineOf(t);
    return StoreCostDetailLine(line, t.units, t.amount);
  });
  if (!made) return false;
  // The holding records are added in the pass of column 1 alone; with both flags "Y" they would
  // otherwise appear twice.
  if (column == 1 && hold_costs_) return PostPayablesHoldLines();
  return true;
}

// Neither column, period nor filter is looked at here, so one call covers all holding records
// under the walk key. Their lines get no date and no reference.
bool LineFiller::PostPayablesHoldLines() {
  frame::RecordWalk walk(f_, kHoldFile, 1);
  for (int16_t status = walk.First(recman::op::kGetGreaterOrEqual, keys_.walk_key); status == 0;
       status = walk.Next()) {
    const records::HoldRecord h = records::HoldRecord::Unpack(walk.record());
    if (frame::PastPrefix(h.job_number, keys_.walk_key)) break;
    if (!Finite(kHoldFile, h.document, h.units, h.amount)) return false;
    records::InvoiceLineRecord line;
    line.job_number = h.job_number;
    line.cost_type = h.cost_type;
    line.description = h.description;
    line.document = h.document;
    if (!StoreCostDetailLine(line, h.units, h.amount)) return false;
  }
  return true;
}

// Adds up neighbouring transactions with the same leading part of the job number. This relies on
// the walk's key order, which keeps a group together. The digit must be 1 to 4, as the start of
// the next level is read too.
bool LineFiller::PostSummaryLines(int column, int digit) {
  // The group runs up to the character before the next level: if level 3 starts at position 7,
  // digit 2 groups by the first 6 characters.
  const int group_length = tail_.LevelStart[static_cast<size_t>(digit + 1)] - 1;
  bool have_group = false;
  std::string group;
  double units = 0, amount = 0;
  const bool made = WalkTakenTransactions(column, [&](const records::CostTransactionRecord& t) {
    std::string its_group = records::GetText(t.job_number, 1, group_length);
    if (have_group && its_group == group) {
      units += t.units;
      amount += t.amount;
      return true;
    }
    // A group is complete only when another begins, so its line is stored at that change, before
    // the totals start again.
    if (have_group && !StoreSummaryLine(group, units, amount, column, digit)) return false;
    have_group = true;
    group = std::move(its_group);
    units = t.units;
    amount = t.amount;
    return true;
  });
  if (!made) return false;
  // The last group has no successor to trigger its line. Without any taken transaction there is no
  // line, and that is a success.
  return !have_group || StoreSummaryLine(group, units, amount, column, digit);
}

bool LineFiller::StoreSummaryLine(const std::string& group, double units, double amount,
                                  int column, int digit) {
  records::InvoiceLineRecord line;
  line.job_number = rt::Fit(group, kJobNumberWidth);
  const std::string& today = f_.common.Today;
  // Picks the digit pairs around the separators: 03/15/25 becomes 031525.
  line.date = records::GetText(today, 1, 2) + records::GetText(today, 4, 2) + records::GetText(today, 7, 2);
  line.description = kSummaryText;
  // Level 1 keeps the fixed text, as does a level whose description is not found. Levels 2, 3 and
  // 4 are looked up by keys 0, 1 and 2 of the level file.
  if (digit > 1) {
    const std::string level = records::GetText(line.job_number, tail_.LevelStart[static_cast<size_t>(digit)],
                                             tail_.LevelLength[static_cast<size_t>(digit)]);
    // A level left blank names no level: its look-up would find any
    // description whose code of that level is blank.
    if (!rt::IsBlank(level) &&
        frame::ReadRecord(f_, kLevelFile, recman::op::kGetEqual, static_cast<int16_t>(digit - 2), level) == 0)
      line.description = records::LevelDescriptionRecord::Unpack(f_.RecordBuffer(kLevelFile)).long_description;
  }
  // The group ends before level 5 at the latest, so the change order number was cut off and is put
  // back in its place.
  if (column == 2 && !keys_.change_order.empty())
    records::PutText(line.job_number, keys_.level5_start,
                   static_cast<int>(keys_.change_order.size()), keys_.change_order);
  return StoreCostDetailLine(line, units, amount);
}

bool LineFiller::Finite(int file, const std::string& key, double units, double amount) {
  // Rejects NaN and both infinities.
  if (std::isfinite(units) && std::isfinite(amount)) return true;
  fault_.kind = LineFault::kNotANumber;
  fault_.not_a_number = AmountFault::Of(f_, file, key);
  return false;
}

bool LineFiller::StoreCostDetailLine(records::InvoiceLineRecord& line, double units, double amount) {
  // Units may lose all their decimals to fit, an amount keeps at least two. The amount is not
  // tried once the units fail, so a line with both too long is reported for its units.
  const bool units_fit = LineNumberText(units, 0, line.units);
  const bool amount_fit = units_fit && LineNumberText(amount, 2, line.amount);
  if (!units_fit || !amount_fit) {
    fault_.kind = units_fit ? LineFault::kAmountTooLong : LineFault::kUnitsTooLong;
    fault_.job_number = line.job_number;
    fault_.date = line.date;
    fault_.document = line.document;
    fault_.reference = line.reference;
    fault_.value = units_fit ? amount : units;
    return false;
  }
  lines_.push_back(records::PackScratchLine(line));
  return true;
}

// Only a positive number has a leading blank to remove; a negative one has its minus sign there
// and must keep it.
std::string TextOf(double rounded) {
  std::string text = screen::DoubleToString(rounded);
  if (rounded > 0.001) text.erase(0, 1);
  return text;
}

}  // namespace

void PutScratchRecord(long number, const std::string& buffer) {
  const int error = RtPutRecord(kScratchFile, number, buffer);
  if (error != 0) rt::RaiseRuntimeError(error);
}

std::string GetScratchRecord(long number) {
  std::string buffer;
  const int error = RtGetRecord(kScratchFile, number, buffer);
  if (error != 0) rt::RaiseRuntimeError(error);
  return buffer;
}

std::string BlankRow() { return std::string(kLinePartLength, ' '); }

std::string FiveDecimalText(double value) {
  const double rounded = frame::RoundAmount(value, 100000);
  // Tiny values of either sign become a plain zero: 0.0004 and -0.0004 both give "0".
  return std::fabs(rounded) < 0.001 ? "0" : TextOf(rounded);
}

// For example 123456.78912 takes 12 characters, then 11 with four decimals, and fits with three as
// 123456.789. 12345678.91 fits as units, as 12345678.9, but not as an amount, which may not go
// below two decimals.
bool LineNumberText(double value, int min_decimals, std::string& text) {
  text = FiveDecimalText(value);
  if (text == "0") return true;
  double factor = 100000;
  for (int decimals = kMaxDecimals; decimals >= min_decimals; --decimals) {
    // Each try rounds the original value, not the previous result, so that rounding does not add
    // up: 2.449 taken through 2.45 would end at 2.5 instead of 2.4.
    if (decimals < kMaxDecimals) text = TextOf(frame::RoundAmount(value, factor));
    if (static_cast<int>(text.size()) <= kLineTextWidth) return true;
    factor /= 10;
  }
  return false;
}

// Blank parts are left out, so a summary line, which has no document or reference, is named by its
// job and date.
std::string LineFault::Message() const {
  if (kind == kNotANumber) return not_a_number.Message();
  const char* what = kind == kUnitsTooLong ? "UNITS" : "AMOUNT";
  std::string m = std::string(what) + " TOO LARGE FOR A LINE - JOB " + rt::TrimRight(job_number);
  if (!rt::IsBlank(date)) m += " DATE " + date;
  if (!rt::IsBlank(document)) m += " DOC " + rt::TrimRight(document);
  if (!rt::IsBlank(reference)) m += " REF " + rt::TrimRight(reference);
  return m;
}

LineFilling PostCostDetail(frame::Frame& f, const InvoiceBillingKeys& invoice,
                           const BillingFormat& format, const records::CostFilter& filter,
                           bool hold_costs) {
  LineFilling result;
  const std::string& original = format.OriginalDetail();
  const std::string& change = format.ChangeDetail();
  // The result keeps filled false, which tells the caller that the present lines were not touched.
  if (original == "N" && change == "N") return result;
  LineFiller filler(f, invoice, filter, hold_costs);
  // Gives 0 for "Y", "N", a blank or any longer flag, so only "1" to "4" start a summary pass.
  auto digit = [](const std::string& flag) {
    return flag.size() == 1 && flag[0] >= '1' && flag[0] <= '4' ? flag[0] - '0' : 0;
  };
  bool made = true;
  // Pass order is line order: detail before summary, and within each the original contract before
  // the change orders. With original "2" and change "Y" the change order details come first.
  if (made && original == "Y") made = filler.PostDetailLines(1);
  if (made && change == "Y") made = filler.PostDetailLines(2);
  if (made && digit(original) > 0) made = filler.PostSummaryLines(1, digit(original));
  if (made && digit(change) > 0) made = filler.PostSummaryLines(2, digit(change));
  // Nothing has been written yet, so a fault leaves the scratch file and the screen rows as they
  // were.
  if (!made) {
    result.fault = filler.fault();
    return result;
  }
  frame::MivoTail& tail = f.area.mivo;
  std::vector<std::string>& lines = filler.lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    const long number = static_cast<long>(i) + 1;
    PutScratchRecord(number, lines[i]);
    if (number <= kLinesPerPage)
      tail.EntryRecord[static_cast<size_t>(2 + number)] = lines[i].substr(0, kLinePartLength);
  }
  if (!lines.empty()) tail.DetailScratch = lines.back();
  result.filled = true;
  result.line_count = static_cast<int>(lines.size());
  // Also needed for no lines at all, where it blanks the whole first page.
  UpdateLinePages(f, result.line_count);
  return result;
}

void UpdateLinePages(frame::Frame& f, int count) {
  frame::MivoTail& tail = f.area.mivo;
  // Rounds up: 18 lines give 1 page, 19 give 2, and 0 gives 0, which is raised to 1 below.
  int pages = (count + kLinesPerPage - 1) / kLinesPerPage;
  if (pages < 1) {
    pages = 1;
    for (int r = 3; r <= 2 + kLinesPerPage; ++r) tail.EntryRecord[static_cast<size_t>(r)] = BlankRow();
  }
  tail.ScreenPageCount[3] = static_cast<float>(pages);
  tail.DetailScratch = std::string(records::kScratchLength, ' ');
  // A full last page has nothing left to blank. A count of 0 also divides evenly, but must go on
  // so that records 1 to 18 are blanked.
  if (count > 0 && count % kLinesPerPage == 0) return;
  // With 20 lines there are 2 pages, and records 21 to 36 become blank.
  for (int n = count + 1; n <= pages * kLinesPerPage; ++n) {
    PutScratchRecord(n, tail.DetailScratch);
    // Only with a single page do these records belong to the first page's rows: after 5 lines,
    // records 6 to 18 are rows 8 to 20.
    if (pages == 1) tail.EntryRecord[static_cast<size_t>(2 + n)] = BlankRow();
  }
}

}  // namespace billing
