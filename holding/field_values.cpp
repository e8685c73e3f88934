#include "holding/field_values.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "frame/common_functions.h"
#include "records/record_fields.h"
#include "runtime/random_file.h"
#include "runtime/rt_error.h"
#include "runtime/text.h"
#include "screenlib/number_format.h"
#include "screenlib/screen_engine.h"

namespace holding {
namespace {

constexpr double kDisplayRounding = 1000;

int16_t ToWholeNumber(double value) {
  const std::optional<long long> n = rt::WholeNumberOf(std::nearbyint(value), INT16_MIN, INT16_MAX);
  if (!n) rt::RaiseRuntimeError(rt::kErrOverflow);
  return static_cast<int16_t>(*n);
}

// A single through its decimal text, as the run time writes a single.
double SingleAsDouble(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return std::strtod(text, nullptr);
}

float DoubleAsSingle(double value) {
  return std::strtof(screen::DoubleToString(value).c_str(), nullptr);
}

}  // namespace

std::string EntryText(const FieldTable& t, const std::string& image, int e) {
  return records::GetText(image, t[e].image_position, t[e].length);
}

void SetEntryText(const FieldTable& t, std::string& image, int e, std::string_view text) {
  if (t[e].length > 0) records::PutText(image, t[e].image_position, t[e].length, text);
}

void ScreenToFieldValues(const FieldTable& t, const std::string& image, FieldValues& v) {
  for (int e = 1; e <= t.field_count; ++e) {
    const std::string text = EntryText(t, image, e);
    if (IsNumberType(t[e].type)) {
      v.number[static_cast<size_t>(e)] = screen::TextValue(text);
    } else {
      v.text[static_cast<size_t>(e)] = text;
    }
  }
}

void RecordToFieldValues(const FieldTable& t, std::string_view record, FieldValues& v) {
  int p = 1;
  for (int e = t.first_data_entry; e <= t.field_count; ++e) {
    const size_t i = static_cast<size_t>(e);
    switch (t[e].type) {
      case kWholeNumber: v.number[i] = records::GetInt16(record, p); break;
      case kSingleNumber: v.number[i] = SingleAsDouble(records::GetSingle(record, p)); break;
      case kDoubleNumber: v.number[i] = records::GetReal(record, p); break;
      default: v.text[i] = records::GetText(record, p, t[e].length); break;
    }
    p += RecordBytes(t[e].type, t[e].length);
  }
}

void FieldValuesToRecord(const FieldTable& t, const FieldValues& v, std::string& record) {
  record.assign(record.size(), ' ');
  int p = 1;
  for (int e = t.first_data_entry; e <= t.field_count; ++e) {
    const size_t i = static_cast<size_t>(e);
    switch (t[e].type) {
      case kWholeNumber: records::PutInt16(record, p, ToWholeNumber(v.number[i])); break;
      case kSingleNumber: records::PutSingle(record, p, DoubleAsSingle(v.number[i])); break;
      case kDoubleNumber: records::PutReal(record, p, v.number[i]); break;
      default:
        if (t[e].length > 0) records::PutText(record, p, t[e].length, v.text[i]);
        break;
    }
    p += RecordBytes(t[e].type, t[e].length);
  }
}

void FormatFieldForDisplay(const FieldTable& t, int e, FieldValues& v, std::string& image) {
  const size_t i = static_cast<size_t>(e);
  if (!IsNumberType(t[e].type)) {
    SetEntryText(t, image, e, v.text[i]);
    return;
  }
  double& n = v.number[i];
  n = frame::RoundAmount(n, kDisplayRounding);
  std::string shown = "0";
  if (std::fabs(n) >= 1 / kDisplayRounding) {
    shown = screen::DoubleToString(n);
    if (n > 0 && !shown.empty() && shown[0] == ' ') shown.erase(0, 1);
  }
  SetEntryText(t, image, e, shown);
}

std::string KeyValue(const FieldTable& t, int e, const FieldValues& v) {
  const size_t i = static_cast<size_t>(e);
  std::string key;
  switch (t[e].type) {
    case kWholeNumber: records::PutInt16(key, 1, ToWholeNumber(v.number[i])); break;
    case kSingleNumber: records::PutSingle(key, 1, DoubleAsSingle(v.number[i])); break;
    case kDoubleNumber: records::PutReal(key, 1, v.number[i]); break;
    default: key = v.text[i]; break;
  }
  return key;
}

void SetupCodeChoiceSets(ChoiceSets& sets, const frame::JobCostCommon& c) {
  sets.set[1] = {"YN", {"es", "o ", "  "}, c.NormalBackground};
  sets.set[5] = {"1234567890 ",
                 {" A/R", " A/P", " PR ", " B/B", " F/A", " J/C", " INV", " G/L", " P/O", " MFG",
                  "    ", "    "},
                 c.AltForegroundA};
}

void SetupCostTypeChoices(ChoiceSets& sets, const frame::JobCostConfig& config,
                          const frame::JobCostCommon& c) {
  ChoiceSet& s = sets.set[2];
  s = ChoiceSet{};
  s.colour = c.AltForegroundA;
  for (int k = 1; k <= frame::kCostTypeCount; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (config.CostTypeClass[i] == 1) continue;
    s.allowed += rt::Fit(config.CostTypeCode[i], 1);
    s.captions.push_back("  " + rt::Fit(config.CostTypeName[i], 15));
  }
  s.captions.push_back("  << UNDEFINED >>");
}

}  // namespace holding
