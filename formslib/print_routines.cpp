#include "formslib/print_routines.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "formslib/record_layer.h"
#include "frame/common_functions.h"
#include "frame/jobcost_config.h"
#include "records/control_records.h"
#include "records/printed_list.h"
#include "runtime/dos_path.h"
#include "runtime/rt.h"
#include "runtime/rt_screen.h"
#include "runtime/text.h"

namespace forms {
namespace {

constexpr int kConfigFile = 1;
constexpr int kNameWidth = 15;

struct BuiltInType {
  const char* code;
  const char* name;
};

// The print programs' own table: type 5 is written without a hyphen and
// type 13 is the profit.
constexpr BuiltInType kBuiltInTypes[kCostTypes + 1] = {
    {"", ""},
    {"L", "LABOR"},        {"M", "MATERIAL"},      {"E", "EQUIPMENT"},   {"A", "ADMINISTRATION"},
    {"S", "SUBCONTRACT"},  {"B", "BURDEN"},        {"O", "OVERHEAD"},    {"1", "A/P RETENTION"},
    {"2", "A/P PAYMENT"},  {"3", "A/R BILLING"},   {"4", "A/R RETENTION"}, {"5", "A/R PAYMENT"},
    {"P", "PROFIT"},
};

// The numeric value at the start of `text`, as the run-time's VAL reads
// it: blanks, a sign, digits with one point and an exponent; anything
// else ends the number. Never infinite or NaN.
double LeadingValue(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  std::string number;
  if (text[i] == '+' || text[i] == '-') number += text[i++];
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      number += c;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else {
      break;
    }
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::string exponent = "e";
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    const size_t digits = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') exponent += text[j++];
    if (j > digits) number += exponent;
  }
  const double value = std::strtod(number.c_str(), nullptr);
  return std::isfinite(value) ? value : 0;
}

std::string LastCharacters(const std::string& text, int width) {
  if (width <= 0) return "";
  const size_t n = static_cast<size_t>(width);
  return n >= text.size() ? text : text.substr(text.size() - n);
}

// Reads JCONE record `code` through file 1; false when the file or the
// record is missing. A missing file is no fault here: it is opened
// without the open's box.
bool ReadControlRecord(FormsCommon& area, const std::string& code, std::string& record) {
  int16_t status = 0;
  RmOpenQuietly(area, kConfigFile, 0, "JCONE", "", status);
  if (status != 0) return false;
  RmGetEqual(area, kConfigFile, code, kNoLock, status);
  record = area.RmData[kConfigFile];
  int16_t ignored = 0;
  RmClose(area, kConfigFile, ignored);
  return status == 0;
}

std::string ControlText(const std::string& record, const std::string& field) {
  const records::Field& f = *records::JobCostControlLayout().Find(field);
  return records::GetText(record, f.pos, f.width);
}

}  // namespace

std::string RightJustifyNumber(int value, int width) {
  return LastCharacters(std::string(static_cast<size_t>(std::max(width, 0)), ' ') + frame::NumberText(value),
                        width);
}

std::string ZeroPadNumber(const std::string& text, int width) {
  const double value = frame::RoundAmount(LeadingValue(text), 1) + 1000000.0;
  char digits[400];
  std::snprintf(digits, sizeof digits, "%s%.0f", value >= 0 ? " " : "", value);
  return LastCharacters(digits, width);
}

std::string CentreText(const std::string& text, int width) {
  const int length = static_cast<int>(text.size());
  if (length >= width) return text.substr(0, static_cast<size_t>(std::max(width, 0)));
  std::string out(static_cast<size_t>(width), ' ');
  out.replace(static_cast<size_t>((width - length) / 2), text.size(), text);
  return out;
}

FieldDescriptor FindFieldDescriptor(const FormsCommon& area, int window, const std::string& name) {
  FieldDescriptor d;
  if (window < 1 || window > kDataWindows) return d;
  const auto w = static_cast<size_t>(window);
  const std::string_view wanted = rt::TrimmedRight(name);
  const int count = std::min<int>(area.FormFieldCount[w], kFieldLimit);
  for (int i = 1; i <= count; ++i) {
    const auto at = static_cast<size_t>(i);
    if (rt::TrimmedRight(area.FormFieldName[w][at]) != wanted) continue;
    const std::string& desc = area.FormFieldDesc[w][at];
    d.start = records::GetInt16(desc, 8) + 1;
    d.length = records::GetInt16(desc, 10);
    d.kind = records::GetText(desc, 13, 2);
    d.file_index = records::GetInt16(desc, 1) - 1;
    d.type = static_cast<unsigned char>(records::GetText(desc, 7, 1)[0]);
    return d;
  }
  return d;
}

std::string TextBeforeDash(const std::string& text, const std::string& kind) {
  const size_t dash = text.find('-');
  const int length = dash == std::string::npos || dash == 0 || dash > 8 ? 8 : static_cast<int>(dash);
  return (kind.starts_with("J") ? " " : "") + rt::Fit(text, length);
}

void ShowWaitLine(const std::string& text) {
  RtColourSet44();
  RtPrintAt(25, 1, std::string(80, ' '));
  RtColourSet45();
  RtPrintAt(25, 1, text);
  RtColourSet46();
  RtPrintAt(25, 77, "WAIT");
}

void LoadJobLevelLengths(FormsCommon& area) {
  area.JobLevelLength = {};
  area.JobLevelLength[1] = frame::kJobNumberWidth;
  std::string record;
  if (!ReadControlRecord(area, "R2", record)) return;
  frame::JobCostConfig config;
  frame::LoadJobLevels(frame::GetRecordBody(record, 0), config);
  for (size_t k = 1; k <= 5; ++k) area.JobLevelLength[k] = config.LevelLength[k];
}

void LoadCostTypeNames(FormsCommon& area) {
  for (size_t k = 1; k <= kCostTypes; ++k) {
    area.CostTypeCode[k] = kBuiltInTypes[k].code;
    area.CostTypeLabel[k] = rt::Fit(kBuiltInTypes[k].name, kNameWidth);
  }
  std::string record;
  if (!ReadControlRecord(area, "R3", record)) return;
  for (size_t k = 1; k <= kCostTypes; ++k) {
    const std::string type = "type" + std::to_string(k);
    const std::string name = ControlText(record, type + "_name");
    if (rt::IsBlank(name)) continue;
    area.CostTypeLabel[k] = name;
    area.CostTypeCode[k] = ControlText(record, type + "_code");
  }
}

bool IsPrintedListPath(const std::string& dos_path) {
  const std::string path = rt::TrimRight(rt::CutAtZero(dos_path));
  const size_t slash = path.rfind('\\');
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name == records::kPrintedListFileName && RtOnUsersOwnDrive(path);
}

}  // namespace forms
