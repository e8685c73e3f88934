// The value side of the print engine: files, joins, system records,
// combines, formulas, sums and the text of a placed field.
#include <algorithm>
#include <cmath>
#include <ctime>

#include "formslib/field_formula.h"
#include "formslib/form_loader.h"
#include "formslib/print_routines.h"
#include "formslib/record_layer.h"
#include "printrun/print_engine.h"
#include "records/forms_records.h"
#include "records/invoice_record.h"
#include "records/jobcost_files.h"
#include "records/record_fields.h"
#include "runtime/text.h"
#include "screenlib/number_format.h"
#include "screenlib/screen_engine.h"

namespace printrun {
namespace {

constexpr int kLevelFile = 3;     // JCLVLUNT, opened by the front end
constexpr int kCodeTextFile = 4;  // ARDEFLTS, opened by the front end
constexpr int kCodeTextPos = 6;
constexpr int kCodeTextWidth = 15;
constexpr int kLevelKeyWidth = 19;
constexpr int kShortWidth = 10;
constexpr int kLongWidth = 30;
constexpr int kCombineElementsAt = 28;
constexpr int kBillingAmountsFrom = 1078;
const char kDefaultSumMask[] = "#########.####";

const records::Field& HeaderField(std::string_view name) { return *records::InvoiceHeaderLayout().Find(name); }
const records::Field& LineField(std::string_view name) { return *records::InvoiceLineLayout().Find(name); }

std::string FieldText(const std::string& record, const records::Field& f) {
  return records::GetText(record, f.pos, f.width);
}

std::string TodayMmDdYy() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[8];
  std::strftime(text, sizeof text, "%m%d%y", &tm);
  return text;
}

std::string FormatValue(double value, const std::string& mask) {
  std::string out;
  screen::FormatNumber(value, mask, out);
  return out;
}

struct CombineElement {
  int start = 1;
  int width = 0;
  char flag = ' ';
  std::string name;
  std::string mask;
  bool literal() const { return !name.empty() && name[0] == '\''; }
  std::string literal_text() const { return name.size() >= 2 ? name.substr(1, name.size() - 2) : ""; }
};

// The elements of a combine definition, up to the first empty one.
std::vector<CombineElement> CombineElements(const std::string& definition) {
  std::vector<CombineElement> elements;
  size_t at = kCombineElementsAt - 1;
  for (int i = 0; i < kCombineLines && at + 2 <= definition.size(); ++i) {
    const int length = records::GetInt16(definition, static_cast<int>(at) + 1);
    if (length <= 0) break;
    const std::string e = definition.substr(at + 2, static_cast<size_t>(length));
    at += 2 + static_cast<size_t>(length);
    CombineElement c;
    c.start = records::GetInt16(e, 1);
    c.width = std::max<int>(records::GetInt16(e, 3), 0);
    const int name_length = std::max<int>(records::GetInt16(e, 5), 0);
    const int mask_length = std::max<int>(records::GetInt16(e, 7), 0);
    c.flag = e.size() >= 13 ? e[12] : ' ';
    c.name = records::GetText(e, 14, name_length);
    c.mask = records::GetText(e, 14 + name_length, mask_length);
    elements.push_back(std::move(c));
  }
  return elements;
}

// A field element's text at its width: the field's text from the element's
// start, masked.
std::string ElementText(PrintEngine& e, int w, const CombineElement& c) {
  const std::string value = FieldValue(e, w, c.name, "");
  const size_t from = static_cast<size_t>(std::max(c.start, 1) - 1);
  const std::string tail = from < value.size() ? value.substr(from) : "";
  return rt::Fit(MaskText(tail, c.mask, c.flag), c.width);
}

std::string HorizontalLine(PrintEngine& e, int w, const std::vector<CombineElement>& elements,
                           bool every_literal) {
  std::string line;
  bool previous_filled = true;
  for (const CombineElement& c : elements) {
    if (c.literal()) {
      if (every_literal || c.flag != kFlagTrim || previous_filled) line += c.literal_text();
      continue;
    }
    std::string text = ElementText(e, w, c);
    if (c.flag == kFlagTrim) text = rt::TrimRight(text);
    line += text;
    previous_filled = !text.empty();
  }
  return line;
}

void EvaluateCombine(PrintEngine& e, int w, int k, char type) {
  const std::string& definition = e.area.FormCombine[static_cast<size_t>(w + 2)][static_cast<size_t>(k)];
  if (definition.empty() || definition[0] != type) return;
  const std::vector<CombineElement> elements = CombineElements(definition);
  auto& lines = e.MultiLine[static_cast<size_t>(w)][static_cast<size_t>(k)];
  if (type == '\x01') {
    lines[1] = HorizontalLine(e, w, elements, false);
    return;
  }
  int n = 0;
  for (const CombineElement& c : elements) {
    if (n >= kCombineLines) break;
    if (c.literal()) {
      lines[static_cast<size_t>(++n)] = c.literal_text();
      continue;
    }
    const std::string text = ElementText(e, w, c);
    if (c.flag == kFlagTrim && rt::IsBlank(text)) continue;
    lines[static_cast<size_t>(++n)] = text;
  }
}

// The current record of a file of the window, as the record layer holds
// it (empty for a file number outside the layer's files).
const std::string& Record(const PrintEngine& e, int w, int file_index) {
  static const std::string kNoRecord;
  const int file = e.FileNumber(w, file_index);
  return file >= 1 && file <= forms::kLastRmFile ? e.area.RmData[static_cast<size_t>(file)] : kNoRecord;
}

std::string DictionaryValue(const PrintEngine& e, int w, const std::string& name,
                            const forms::FieldDescriptor& d, const std::string& mask) {
  const std::string& record = Record(e, w, d.file_index);
  if (d.type == 0) {
    const std::string text = records::GetText(record, d.start, d.length);
    if (name.find('~') == std::string::npos) return MaskText(text, mask, kFlagKeep);
    return FormatValue(screen::TextValue(text), mask);
  }
  if (d.type == 1) return FormatValue(records::GetInt16(record, d.start), mask);
  if (d.type == 9 && d.length == 4) return FormatValue(records::GetSingle(record, d.start), mask);
  if (d.type == 9 && d.length == 8) {
    std::string text = FormatValue(records::GetReal(record, d.start), mask);
    if (w == 1 && d.file_index == 0 && d.start >= kBillingAmountsFrom) BlankAmountWithoutDescription(e, d.start, text);
    return text;
  }
  return "*ERR*";
}

double VariableValue(const PrintEngine& e, int w, const std::string& descriptor) {
  if (descriptor.size() < 9 || descriptor.substr(7, 2) != "X ") return 0;
  const int type = static_cast<unsigned char>(descriptor[0]);
  const int start = records::GetInt16(descriptor, 2);
  const int length = records::GetInt16(descriptor, 4);
  const std::string& record = Record(e, w, records::GetInt16(descriptor, 6));
  if (type == 0) return screen::TextValue(records::GetText(record, start, std::max(length, 0)));
  if (type == 1) return records::GetInt16(record, start);
  if (type == 9 && length == 4) return records::GetSingle(record, start);
  if (type == 9 && length == 8) return records::GetReal(record, start);
  return 0;
}

std::string WideMask(const std::string& mask) {
  const int decimals = screen::CountMaskDecimals(mask);
  return std::string(19, '#') + (decimals > 0 ? "." + std::string(static_cast<size_t>(decimals), '#') : "");
}

}  // namespace

int PrintEngine::FileNumber(int w, int file_index) const {
  return (w == 1 ? area.MasterFile : area.JoinFileBase) + file_index;
}

Placement DecodePlacement(const std::string& entry) {
  const records::FieldPlacementRecord r = records::UnpackFieldPlacement(entry);
  Placement p;
  p.line = r.line;
  p.column = r.column;
  p.width = std::max<int>(r.print_width, 0);
  p.attribute = r.attribute;
  p.name = r.name;
  p.mask = r.mask;
  p.tag = r.tag;
  return p;
}

const std::vector<PlacedField>& PrintEngine::Placements(int tw, int dw) {
  const size_t w = static_cast<size_t>(std::clamp(tw, 0, forms::kWindows));
  std::vector<PlacedField>& decoded = placements_[w];
  if (placements_window_[w] != dw || dw == 0) {
    const int count = w == 0 ? 0 : std::min<int>(area.FormPlacementCount[w], forms::kPlacementLimit);
    decoded.clear();
    for (int i = 1; i <= count; ++i) {
      PlacedField f{DecodePlacement(area.FormPlacement[w][static_cast<size_t>(i)]), dw, {}};
      f.field = forms::FindFieldDescriptor(area, dw, f.placement.name);
      decoded.push_back(std::move(f));
    }
    std::stable_sort(decoded.begin(), decoded.end(),
                     [](const PlacedField& a, const PlacedField& b) { return a.placement.line < b.placement.line; });
    placements_window_[w] = dw;
  }
  return decoded;
}

void OpenFormFiles(PrintEngine& e, int16_t& status) {
  status = 0;
  for (int w = 1; w <= forms::kDataWindows; ++w) {
    const int count = std::min<int>(e.area.FormFileCount[static_cast<size_t>(w)], forms::kFileLimit);
    for (int k = 1; k <= count; ++k) {
      const std::string name =
          rt::TrimRight(forms::TextBeforeDash(e.area.FormFile[static_cast<size_t>(w)][static_cast<size_t>(k)], ""));
      forms::ShowWaitLine("Opening: " + name);
      forms::RmOpen(e.area, e.FileNumber(w, k - 1), 0, name, "", status);
      if (status != 0) return;
    }
  }
}

void CloseFormFiles(PrintEngine& e, int16_t& status) {
  for (int w = 1; w <= forms::kDataWindows; ++w) {
    const int count = std::min<int>(e.area.FormFileCount[static_cast<size_t>(w)], forms::kFileLimit);
    for (int k = 1; k <= count; ++k) forms::RmClose(e.area, e.FileNumber(w, k - 1), status);
  }
}

void SetLineKey(PrintEngine& e) {
  e.LineKey = FieldText(e.area.RmData[static_cast<size_t>(e.area.MasterFile)], HeaderField("trans"));
}

std::string CodeText(PrintEngine& e, int key_number, const std::string& code) {
  int16_t status = 0;
  forms::RmSetKey(e.area, kCodeTextFile, static_cast<int16_t>(key_number));
  forms::RmGetEqual(e.area, kCodeTextFile, rt::Fit(code, 1), forms::kNoLock, status);
  if (status != 0) return std::string(kCodeTextWidth, ' ');
  return records::GetText(e.area.RmData[kCodeTextFile], kCodeTextPos, kCodeTextWidth);
}

std::string LevelDescriptions(PrintEngine& e, const std::string& job_number) {
  std::string result(160, ' ');
  size_t at = 0;
  for (int level = 1; level <= 5; ++level) {
    const int length = std::max<int>(e.area.JobLevelLength[static_cast<size_t>(level)], 0);
    if (length == 0) continue;
    const std::string segment = at < job_number.size() ? job_number.substr(at, static_cast<size_t>(length)) : "";
    at += static_cast<size_t>(length);
    // A blank level names nothing: its key would find the record of a
    // higher level, whose codes of the lower levels are blank.
    if (level < 2 || rt::IsBlank(segment)) continue;
    int16_t status = 0;
    forms::RmSetKey(e.area, kLevelFile, static_cast<int16_t>(level - 2));
    forms::RmGetEqual(e.area, kLevelFile, rt::Fit(segment, kLevelKeyWidth), forms::kNoLock, status);
    if (status != 0) continue;
    const records::LevelDescriptionRecord r = records::LevelDescriptionRecord::Unpack(e.area.RmData[kLevelFile]);
    records::PutText(result, 10 * level - 19, kShortWidth, r.short_description);
    records::PutText(result, 30 * level - 19, kLongWidth, r.long_description);
  }
  return result;
}

std::string CostTypeName(const forms::FormsCommon& area, const std::string& code) {
  for (int i = 1; i <= forms::kCostTypes; ++i)
    if (area.CostTypeCode[static_cast<size_t>(i)] == code) return rt::Fit(area.CostTypeLabel[static_cast<size_t>(i)], 15);
  return std::string(15, ' ');
}

void BuildSystemRecord(PrintEngine& e, int w) {
  if (w < 1 || w > 2) return;
  std::string& r = e.SystemRecord[static_cast<size_t>(w)];
  r.assign(static_cast<size_t>(kSystemRecordLength[w]), ' ');
  records::PutText(r, 1, 6, TodayMmDdYy());
  if (w == 1) {
    const std::string header = e.area.RmData[static_cast<size_t>(e.area.MasterFile)];
    records::PutText(r, 7, 4, forms::RightJustifyNumber(e.PageNumber, 4));
    records::PutText(r, 11, 15, CodeText(e, 0, FieldText(header, HeaderField("terms"))));
    records::PutText(r, 26, 15, CodeText(e, 1, FieldText(header, HeaderField("fob"))));
    records::PutText(r, 41, 15, CodeText(e, 2, FieldText(header, HeaderField("ship_via"))));
    records::PutText(r, 56, 160, LevelDescriptions(e, FieldText(header, HeaderField("job"))));
    return;
  }
  const std::string line = e.area.RmData[static_cast<size_t>(e.area.JoinFileBase)];
  records::PutText(r, 7, 15, CostTypeName(e.area, FieldText(line, LineField("cost_type"))));
  records::PutText(r, 22, 160, LevelDescriptions(e, FieldText(line, LineField("job"))));
}

void BuildSummarySystemRecord(PrintEngine& e, int w) {
  if (w != 1) return;
  const int page = e.PageNumber;
  e.PageNumber = 1;
  BuildSystemRecord(e, 1);
  e.PageNumber = page;
}

void ReadJoinFiles(PrintEngine& e, int w) {
  ShowStatus("JOIN FILES");
  const size_t dw = static_cast<size_t>(w);
  for (int k = 1; k <= forms::kFileLimit; ++k) {
    const size_t file = static_cast<size_t>(k);
    const int length = e.area.JoinLink[dw][4][file];
    if (length == 0) continue;
    std::string key;
    if (!e.area.JoinCombine[dw][file].empty()) {
      key = HorizontalCombineValue(e, w, e.area.JoinCombine[dw][file]);
    } else {
      key = records::GetText(Record(e, w, e.area.JoinLink[dw][2][file]), e.area.JoinLink[dw][3][file],
                             std::max(length, 0));
    }
    int16_t status = 0;
    const int number = e.FileNumber(w, k - 1);
    forms::RmSetKey(e.area, number, e.area.JoinLink[dw][1][file]);
    forms::RmGetEqual(e.area, number, key, forms::kNoLock, status);
  }
}

void ClearCombineLines(PrintEngine& e) {
  for (auto& window : e.MultiLine)
    for (auto& combine : window) combine.fill("");
}

void EvaluateCombines(PrintEngine& e, int w) {
  ShowStatus("COMBINES");
  for (auto& combine : e.MultiLine[static_cast<size_t>(w)]) combine.fill("");
  const int count = std::min<int>(e.area.FormCombineCount[static_cast<size_t>(w)], forms::kCombineLimit);
  for (char type : {'\x01', '\x02'})
    for (int k = 1; k <= count; ++k) EvaluateCombine(e, w, k, type);
}

std::string HorizontalCombineValue(PrintEngine& e, int w, const std::string& name) {
  const int count = std::min<int>(e.area.FormCombineCount[static_cast<size_t>(w)], forms::kCombineLimit);
  for (int k = 1; k <= count; ++k) {
    if (e.area.FormCombine[static_cast<size_t>(w)][static_cast<size_t>(k)] != name) continue;
    const std::string& definition = e.area.FormCombine[static_cast<size_t>(w + 2)][static_cast<size_t>(k)];
    if (definition.empty() || definition[0] != '\x01') return "";
    return HorizontalLine(e, w, CombineElements(definition), true);
  }
  return "";
}

void LoadFormulaValues(PrintEngine& e, int w) {
  ShowStatus("VALUES");
  const size_t dw = static_cast<size_t>(w);
  for (int b = 1; b <= forms::kFormulaVarLimit; ++b) {
    const std::string& descriptor = e.area.FormulaVarDesc[dw][static_cast<size_t>(b)];
    if (descriptor.empty()) break;
    e.area.FormulaVarValue[dw][static_cast<size_t>(b)] = VariableValue(e, w, descriptor);
  }
}

void EvaluateFormFormulas(PrintEngine& e, int w) {
  ShowStatus("FORMULAS");
  const size_t dw = static_cast<size_t>(w);
  for (int i = 1; i <= forms::kFormulaLimit; ++i) {
    if (e.area.FormFormula[dw][static_cast<size_t>(i)].empty()) break;
    double result = 0;
    int error = 0;
    forms::EvaluateFieldFormula(e.area, w, i, result, error);
    e.area.FormulaResult[dw][static_cast<size_t>(i)] = result;
  }
}

std::string BodyFieldMask(const forms::FormsCommon& area, const std::string& name) {
  const int count = std::min<int>(area.FormPlacementCount[2], forms::kPlacementLimit);
  for (int i = 1; i <= count; ++i) {
    const Placement p = DecodePlacement(area.FormPlacement[2][static_cast<size_t>(i)]);
    if (p.name == name) return p.mask;
  }
  return kDefaultSumMask;
}

void SetUpSumFields(PrintEngine& e) {
  e.SumFieldName.fill("");
  e.SumMask.fill("");
  ResetSumTotals(e);
  int n = 0;
  const int count = std::min<int>(e.area.FormPlacementCount[3], forms::kPlacementLimit);
  for (int i = 1; i <= count && n < kSumFieldLimit; ++i) {
    const Placement p = DecodePlacement(e.area.FormPlacement[3][static_cast<size_t>(i)]);
    if (p.name.empty() || p.name[0] != kSumFieldMark) continue;
    const std::string summed = p.name.size() >= 3 ? p.name.substr(2, p.name.size() - 3) : "";
    ++n;
    e.SumFieldName[static_cast<size_t>(n)] = summed;
    e.SumMask[static_cast<size_t>(n)] = BodyFieldMask(e.area, summed);
  }
}

void ResetSumTotals(PrintEngine& e) { e.SumTotal.fill(0); }

void ComputeSumFields(PrintEngine& e) {
  for (int i = 1; i <= kSumFieldLimit; ++i) {
    const std::string& name = e.SumFieldName[static_cast<size_t>(i)];
    if (name.empty()) break;
    const std::string& mask = e.SumMask[static_cast<size_t>(i)];
    std::string text = FieldValue(e, 2, name, mask);
    if (!mask.empty() && text == mask) text = FieldValue(e, 2, name, WideMask(mask));
    std::string number;
    for (char c : text)
      if (std::string_view(" +-.0123456789").find(c) != std::string_view::npos) number += c;
    e.SumTotal[static_cast<size_t>(i)] += screen::TextValue(number);
  }
}

std::string MaskText(const std::string& value, const std::string& mask, char flag) {
  if (mask.empty() || mask == "constant") return value;
  const std::string text = flag == kFlagTrim ? rt::TrimRight(value) : value;
  std::string result(mask.size(), ' ');
  size_t used = 0;
  for (size_t m = 0; m < mask.size(); ++m) {
    if (flag == kFlagTrim && used >= text.size()) break;
    if (mask[m] == '#') {
      result[m] = used < text.size() ? text[used] : ' ';
      ++used;
    } else {
      result[m] = mask[m];
    }
  }
  return result;
}

void BlankAmountWithoutDescription(const PrintEngine& e, int start, std::string& result) {
  const int i = (start - kBillingAmountsFrom) / 8;
  const std::string& header = e.area.RmData[static_cast<size_t>(e.area.MasterFile)];
  static const records::Field& first = HeaderField("description1");
  if (rt::IsBlank(records::GetText(header, first.pos + first.width * i, first.width)))
    result.assign(result.size(), ' ');
}

namespace {

// FieldValue with the field's descriptor `d` (FindFieldDescriptor's for
// `name` in window `w`), or with the descriptor looked up when it is null.
std::string ValueOf(PrintEngine& e, int w, const std::string& name, const std::string& mask, const Placement* placed,
                    const forms::FieldDescriptor* known) {
  if (w < 1 || w > 2) return "";
  if (!name.empty() && name[0] == kSumFieldMark) {
    if (e.summary_run || name.size() < 3) return "";
    const std::string summed = name.substr(2, name.size() - 3);
    for (int i = 1; i <= kSumFieldLimit; ++i)
      if (!e.SumFieldName[static_cast<size_t>(i)].empty() && e.SumFieldName[static_cast<size_t>(i)] == summed)
        return FormatValue(e.SumTotal[static_cast<size_t>(i)], mask);
    return "";
  }
  const forms::FieldDescriptor looked_up = known ? forms::FieldDescriptor{} : forms::FindFieldDescriptor(e.area, w, name);
  const forms::FieldDescriptor& d = known ? *known : looked_up;
  if (!name.empty() && name[0] == '@') {
    if (d.kind.empty()) return "";
    return MaskText(records::GetText(e.SystemRecord[static_cast<size_t>(w)], d.start - 1, std::max(d.length, 0)), mask,
                    kFlagKeep);
  }
  if (d.kind == "X ") return DictionaryValue(e, w, name, d, mask);
  if (d.kind.substr(0, 2) == "F ") {
    const int index = forms::FindFormFieldIndex(e.area, w, 'F', rt::TrimRight(name));
    if (index < 1 || index > forms::kFormulaLimit) return "";
    return FormatValue(e.area.FormulaResult[static_cast<size_t>(w)][static_cast<size_t>(index)], mask);
  }
  if (d.kind == "CH" || d.kind == "CV") {
    const int index = forms::FindFormFieldIndex(e.area, w, 'C', rt::TrimRight(name));
    if (index < 1 || index > forms::kCombineLimit) return "";
    if (d.kind == "CV" && placed) {
      VerticalCombinePlacement& v = e.VerticalCombine[static_cast<size_t>(index)];
      v = {true, placed->line, placed->column, placed->attribute, placed->tag};
    }
    return e.MultiLine[static_cast<size_t>(w)][static_cast<size_t>(index)][1];
  }
  return "";
}

}  // namespace

std::string FieldValue(PrintEngine& e, int w, const std::string& name, const std::string& mask,
                       const Placement* placed) {
  return ValueOf(e, w, name, mask, placed, nullptr);
}

std::string PlacedFieldValue(PrintEngine& e, int w, const PlacedField& placed) {
  const Placement& p = placed.placement;
  return ValueOf(e, w, p.name, p.mask, &p, placed.data_window == w ? &placed.field : nullptr);
}

}  // namespace printrun
