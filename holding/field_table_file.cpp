#include "holding/field_table_file.h"

#include <optional>
#include <string_view>

#include "runtime/text.h"

namespace holding {
namespace {

constexpr int kScreenColumns = 80;
constexpr int kLastEntryRow = 23;  // rows 24 and 25 hold the prompt lines
constexpr int kMaxLookUpCode = 63;
constexpr int kFirstChoiceCode = 51;
constexpr int kMaxGroupCode = 99;

struct Item {
  std::string text;
  int line = 0;
};

std::string Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  const size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

std::vector<Item> SplitItems(const std::vector<std::string>& lines) {
  std::vector<Item> items;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (Trim(line).empty()) continue;
    const int number = static_cast<int>(n) + 1;
    size_t at = 0;
    for (;;) {
      const size_t start = line.find_first_not_of(' ', at);
      if (start != std::string::npos && line[start] == '"') {
        const size_t close = line.find('"', start + 1);
        const size_t end = close == std::string::npos ? line.size() : close;
        items.push_back({line.substr(start + 1, end - start - 1), number});
        const size_t comma = close == std::string::npos ? std::string::npos : line.find(',', close);
        if (comma == std::string::npos) break;
        at = comma + 1;
        continue;
      }
      const size_t comma = line.find(',', at);
      items.push_back({Trim(std::string_view(line).substr(at, comma == std::string::npos
                                                                  ? std::string::npos
                                                                  : comma - at)),
                       number});
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }
  return items;
}

// Reads the items in order; the first fault stops the reading.
class ItemReader {
 public:
  explicit ItemReader(std::vector<Item> items) : items_(std::move(items)) {}

  bool Text(const char* what, std::string& out) {
    if (!Next(what)) return false;
    out = items_[at_ - 1].text;
    return true;
  }
  bool Number(const char* what, int& out) {
    if (!Next(what)) return false;
    const std::string& t = items_[at_ - 1].text;
    const std::optional<long long> value = rt::WholeNumberOfText(t, -32768, 32767);
    if (!value) {
      Fail(std::string(what) + " \"" + t + "\" IS NOT A WHOLE NUMBER");
      return false;
    }
    out = static_cast<int>(*value);
    return true;
  }
  void Fail(const std::string& what) {
    if (!fault) fault = TableFault{Line(), what};
  }
  void FailAt(int line, const std::string& what) {
    if (!fault) fault = TableFault{line, what};
  }
  int Line() const {
    if (items_.empty()) return 1;
    return items_[at_ == 0 ? 0 : at_ - 1].line;
  }
  bool AtEnd() const { return at_ >= items_.size(); }
  int NextLine() const { return AtEnd() ? Line() : items_[at_].line; }

  std::optional<TableFault> fault;

 private:
  bool Next(const char* what) {
    if (fault) return false;
    if (at_ >= items_.size()) {
      Fail(std::string("THE FILE ENDS BEFORE ") + what);
      return false;
    }
    ++at_;
    return true;
  }
  std::vector<Item> items_;
  size_t at_ = 0;
};

std::string Range(const char* what, int value, int low, int high) {
  return std::string(what) + " " + std::to_string(value) + " IS NOT " + std::to_string(low) +
         " TO " + std::to_string(high);
}

bool In(int v, int low, int high) { return v >= low && v <= high; }

// The lead entry of a part: the nearest entry before it whose group code is 0.
int LeadEntry(const FieldTable& t, int e) {
  for (int k = e; k >= t.first_data_entry; --k)
    if (t[k].group_code == 0) return k;
  return 0;
}

// The checks of one entry read from the file, against the screen.
void CheckEntry(ItemReader& r, const FieldTable& t, const TableLimits& limits, int e, int line) {
  const FieldTableEntry& d = t[e];
  const int top_rows = limits.multi_record ? 4 : 3;
  const int label_length = static_cast<int>(d.label.size());
  if (!In(d.row, top_rows + 1, kLastEntryRow)) return r.FailAt(line, Range("ROW", d.row, top_rows + 1, kLastEntryRow));
  if (!In(d.label_column, 2, kScreenColumns - 1))
    return r.FailAt(line, Range("COLUMN", d.label_column, 2, kScreenColumns - 1));
  if (d.label_column + label_length > kScreenColumns)
    return r.FailAt(line, "THE LABEL PASSES COLUMN 80");
  if (!In(d.length, 1, kScreenColumns)) return r.FailAt(line, Range("LENGTH", d.length, 1, kScreenColumns));
  if (d.value_column + d.length - 1 > kScreenColumns)
    return r.FailAt(line, "THE VALUE PASSES COLUMN 80");
  if (!In(d.type, 1, kLastType)) return r.FailAt(line, Range("TYPE", d.type, 1, kLastType));
  if (d.type == kDate || d.type == kOptionalDate) {
    if (e - 2 < t.first_data_entry) return r.FailAt(line, "A DATE'S YEAR NEEDS ITS MONTH AND DAY BEFORE IT");
    for (int part = e - 2; part <= e; ++part)
      if (IsNumberType(t[part].type) || t[part].length != 2)
        return r.FailAt(line, "A DATE'S PARTS MUST BE TEXTS OF LENGTH 2");
  }
  if (d.type == 12 && e - 1 < t.first_data_entry) return r.FailAt(line, "TYPE 12 NEEDS AN ENTRY BEFORE IT");
  if (!In(d.key_number, kNotAKey, limits.key_count - 1))
    return r.FailAt(line, Range("KEY NUMBER", d.key_number, kNotAKey, limits.key_count - 1));
  if (!In(d.group_code, -kMaxGroupCode, kMaxGroupCode))
    return r.FailAt(line, Range("GROUP CODE", d.group_code, -kMaxGroupCode, kMaxGroupCode));
  if (d.group_code != 0 && d.group_code != kShownOnly && LeadEntry(t, e) == 0)
    return r.FailAt(line, "A PART OF A FIELD NEEDS AN ENTRY OF GROUP CODE 0 BEFORE IT");
  if (!In(d.lookup_code, 0, kMaxLookUpCode) && !In(d.lookup_code, -kMaxLookUpCode, -kFirstChoiceCode))
    return r.FailAt(line, "LOOK-UP CODE " + std::to_string(d.lookup_code) + " IS NOT DEFINED");
  if (In(d.lookup_code, 1, 6) && limits.first_job_entry == 0)
    return r.FailAt(line, "A JOB LOOK-UP IN A FILE WITHOUT JOB LEVELS");
  if (std::abs(d.lookup_code) > 50 && d.length != 1)
    return r.FailAt(line, "A CHOICE ENTRY MUST HAVE LENGTH 1");
}

void CheckBox(ItemReader& r, const FieldTable& t, const TableLimits& limits, const GroupBox& b, int line) {
  const int top_rows = limits.multi_record ? 4 : 3;
  if (!In(b.first, t.first_data_entry, t.field_count) || !In(b.last, b.first, t.field_count))
    return r.FailAt(line, "BOX ENTRIES " + std::to_string(b.first) + " TO " + std::to_string(b.last) +
                              " ARE NOT ENTRIES OF THE TABLE");
  const FieldTableEntry& first = t[b.first];
  const int top = first.row - 1;
  const int left = first.label_column - 2;
  const int width = static_cast<int>(first.label.size()) + 4;
  const int height = t[b.last].row - top + 2;
  if (top <= top_rows || left < 1 || left + width - 1 > kScreenColumns || height < 3 ||
      top + height - 1 > kLastEntryRow)
    return r.FailAt(line, "THE BOX DOES NOT FIT ON THE SCREEN");
  if (!b.caption.empty() &&
      (first.row - 2 <= top_rows || left + static_cast<int>(b.caption.size()) - 1 > kScreenColumns))
    return r.FailAt(line, "THE BOX CAPTION DOES NOT FIT ON THE SCREEN");
}

void CheckJobSlots(ItemReader& r, const FieldTable& t, const TableLimits& limits) {
  const int first = limits.first_job_entry;
  if (t.field_count < first + 4)
    return r.FailAt(r.Line(), "THE TABLE NEEDS FIVE JOB-LEVEL ENTRIES FROM ENTRY " + std::to_string(first));
  int total = 0;
  for (int e = first; e <= first + 4; ++e) {
    if (t[e].type != kText) return r.FailAt(r.Line(), "JOB-LEVEL ENTRY " + std::to_string(e) + " IS NOT A TEXT");
    total += t[e].length;
  }
  if (total != 20) return r.FailAt(r.Line(), "THE JOB-LEVEL ENTRIES ADD UP TO " + std::to_string(total) + ", NOT 20");
}

}  // namespace

int RecordBytes(int type, int length) {
  switch (type) {
    case 0: return 0;
    case kWholeNumber: return 2;
    case kSingleNumber: return 4;
    case kDoubleNumber: return 8;
    default: return length;
  }
}

int FieldTable::ImageLength() const {
  int n = 0;
  for (int e = 1; e <= field_count; ++e) n += (*this)[e].length;
  return n;
}

int FieldTable::RecordLength() const {
  int n = 0;
  for (int e = first_data_entry; e <= field_count; ++e) n += RecordBytes((*this)[e].type, (*this)[e].length);
  return n;
}

std::optional<TableFault> ReadFieldTable(const std::vector<std::string>& lines,
                                         const TableLimits& limits, FieldTable& t) {
  ItemReader r(SplitItems(lines));
  t = FieldTable{};
  t.first_data_entry = limits.multi_record ? 2 : 1;
  r.Text("THE TITLE", t.title);
  r.Number("THE FIELD COUNT", t.field_count);
  r.Number("THE GROUP COUNT", t.group_count);
  if (r.fault) return r.fault;
  if (t.title.size() > 78) r.Fail("THE TITLE IS LONGER THAN 78 CHARACTERS");
  if (!In(t.field_count, t.first_data_entry, kMaxEntries))
    r.Fail(Range("FIELD COUNT", t.field_count, t.first_data_entry, kMaxEntries));
  if (!In(t.group_count, -1, kMaxBoxes)) r.Fail(Range("GROUP COUNT", t.group_count, -1, kMaxBoxes));
  if (r.fault) return r.fault;

  std::vector<int> box_lines;
  for (int k = 0; k < std::abs(t.group_count); ++k) {
    GroupBox b;
    r.Text("A BOX CAPTION", b.caption);
    box_lines.push_back(r.Line());
    r.Number("A BOX'S FIRST ENTRY", b.first);
    r.Number("A BOX'S LAST ENTRY", b.last);
    t.boxes.push_back(b);
  }
  if (r.fault) return r.fault;

  int image_position = limits.multi_record ? 2 : 1;
  for (int e = t.first_data_entry; e <= t.field_count; ++e) {
    FieldTableEntry& d = t[e];
    const int line = r.NextLine();
    r.Text("AN ENTRY'S LABEL", d.label);
    r.Number("AN ENTRY'S ROW", d.row);
    r.Number("AN ENTRY'S COLUMN", d.label_column);
    r.Number("AN ENTRY'S LENGTH", d.length);
    r.Number("AN ENTRY'S TYPE", d.type);
    r.Number("AN ENTRY'S KEY NUMBER", d.key_number);
    r.Number("AN ENTRY'S GROUP CODE", d.group_code);
    r.Number("AN ENTRY'S LOOK-UP CODE", d.lookup_code);
    if (r.fault) return r.fault;
    d.image_position = image_position;
    image_position += d.length;
    const int label_length = static_cast<int>(d.label.size());
    d.value_column = d.label_column + label_length +
                     (d.group_code == 0 || d.group_code == kShownOnly ? 3 : 0);
    CheckEntry(r, t, limits, e, line);
    if (r.fault) return r.fault;
  }
  if (!r.AtEnd()) r.FailAt(r.NextLine(), "ITEMS AFTER THE LAST ENTRY");
  if (t.RecordLength() > limits.record_length)
    r.Fail("THE ENTRIES TAKE " + std::to_string(t.RecordLength()) + " BYTES OF A RECORD OF " +
           std::to_string(limits.record_length));
  for (size_t k = 0; k < t.boxes.size() && t.group_count != -1; ++k) CheckBox(r, t, limits, t.boxes[k], box_lines[k]);
  if (limits.first_job_entry > 0) CheckJobSlots(r, t, limits);
  return r.fault;
}

std::string TableFaultText(const std::string& file_name, const TableFault& fault) {
  return "FIELD TABLE " + file_name + " CANNOT BE USED:~~  LINE " + std::to_string(fault.line) + ": " +
         fault.what + "~";
}

}  // namespace holding
