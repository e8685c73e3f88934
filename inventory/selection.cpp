#include "inventory/selection.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "frame/frame.h"
#include "inventory/duraent_state.h"
#include "recman/status_codes.h"
#include "records/inventory_files.h"
#include "records/record_fields.h"
#include "runtime/text.h"

namespace inventory {
namespace {

namespace op = recman::op;

bool IsTextType(int type) { return type == kCriterionText || type == kCriterionDate; }

double NumberOf(int type, std::string_view bytes) {
  std::string b(bytes);
  b.resize(8, '\0');
  switch (type) {
    case kCriterionInt16: return records::GetInt16(b, 1);
    case kCriterionSingle: return records::GetSingle(b, 1);
    default: return records::GetReal(b, 1);
  }
}

// The character k (0-based) of the value, or -1 beyond its length: smaller
// than any character of a pattern.
int CharAt(std::string_view value, size_t k) {
  return k < value.size() ? static_cast<unsigned char>(value[k]) : -1;
}

bool PassesLower(std::string_view value, std::string_view pattern) {
  for (size_t k = 0; k < pattern.size(); ++k) {
    const char p = pattern[k];
    if (p == '?') continue;
    if (p == '*') return true;
    const int v = CharAt(value, k);
    if (v > static_cast<unsigned char>(p)) return true;
    if (v != static_cast<unsigned char>(p)) return false;
  }
  return true;
}

// kSelected, or the result for a value above the upper pattern.
int UpperResult(std::string_view value, std::string_view pattern) {
  for (size_t k = 0; k < pattern.size(); ++k) {
    const char p = pattern[k];
    if (p == '?') continue;
    if (p == '*') return kSelected;
    const int v = CharAt(value, k);
    if (v < static_cast<unsigned char>(p)) return kSelected;
    if (v != static_cast<unsigned char>(p))
      return pattern.find('?') != std::string_view::npos ? kPassedOver : kBeyondRange;
  }
  return kSelected;
}

}  // namespace

Criterion CriterionOf(const frame::DuraentTail& tail, int c) {
  Criterion out;
  const size_t i = static_cast<size_t>(c);
  const std::optional<long long> type = rt::WholeNumberOf(tail.FilterType[i], kCriterionInt16, kCriterionDate);
  const std::optional<long long> pos = rt::WholeNumberOf(tail.FilterPos[i], INT16_MIN, INT16_MAX);
  const std::optional<long long> len = rt::WholeNumberOf(tail.FilterLen[i], INT16_MIN, INT16_MAX);
  out.usable = type && pos && len;
  if (out.usable) {
    out.type = static_cast<int>(*type);
    out.pos = static_cast<int>(*pos);
    out.len = static_cast<int>(*len);
  }
  out.lower = tail.FilterValue[2 * i - 1];
  out.upper = tail.FilterValue[2 * i];
  if (IsTextType(out.type)) {
    out.lower = rt::TrimRight(out.lower);
    out.upper = rt::TrimRight(out.upper);
  }
  return out;
}

std::string ComparedValue(const Criterion& c, std::string_view record) {
  const int from = std::clamp(c.pos, 1, records::InventoryTransaction::kLength + 1) - 1;
  const int room = std::min(records::InventoryTransaction::kLength, static_cast<int>(record.size())) - from;
  const int len = std::clamp(c.len, 0, std::max(room, 0));
  std::string value(record.substr(static_cast<size_t>(from), static_cast<size_t>(len)));
  if (c.type == kCriterionDate) {
    value.resize(6, ' ');
    value = value.substr(4, 2) + value.substr(0, 4);
  }
  return value;
}

int SelectionFilter(const Criterion& c, std::string_view record) {
  if (!c.usable) return kBeyondRange;
  const std::string value = ComparedValue(c, record);
  if (!IsTextType(c.type)) {
    const double v = NumberOf(c.type, value);
    int result = kSelected;
    if (v < NumberOf(c.type, c.lower)) result = kPassedOver;
    if (v > NumberOf(c.type, c.upper)) result = kBeyondRange;
    return result;
  }
  if (!PassesLower(value, c.lower)) return kPassedOver;
  return UpperResult(value, c.upper);
}

int16_t SelectionWalk(frame::Frame& f, const Criterion& c, int16_t key_number,
                      const std::function<bool()>& visit) {
  f.CurrentFile = kTransactionFile;
  f.KeyNumber = key_number;
  std::string start = c.lower;
  if (IsTextType(c.type)) start = start.substr(0, start.find('*'));
  if (c.lower.find('?') != std::string::npos || start.empty()) {
    f.RecordOp = op::kGetFirst;
    f.KeyBuffer = std::string(frame::kKeyWidth, ' ');
  } else {
    f.RecordOp = op::kGetGreaterOrEqual;
    f.KeyBuffer = start + std::string(frame::kKeyWidth, ' ');
  }
  for (;;) {
    f.CurrentFile = kTransactionFile;
    f.KeyNumber = key_number;
    f.CallRecordManager();
    if (f.UpdateConflictMet) return recman::status::kConflict;
    if (f.RecordStatus == recman::status::kEndOfFile) return 0;
    if (f.RecordStatus != 0) return f.RecordStatus;
    const int verdict = SelectionFilter(c, f.RecordBuffer(kTransactionFile));
    if (verdict == kBeyondRange) return 0;
    if (verdict == kSelected && !visit()) return -1;
    f.RecordOp = op::kGetNext;
  }
}

}  // namespace inventory
