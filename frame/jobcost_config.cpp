#include "frame/jobcost_config.h"

#include <algorithm>

#include "records/control_records.h"
#include "records/record_fields.h"
#include "runtime/text.h"

namespace frame {
namespace {

// The body of a control record starts after its two-character code.
constexpr int kCodeWidth = 2;
constexpr int kBodyLength = records::kControlRecordLength - kCodeWidth;
constexpr int kMaxLevelLength = 20;

struct BuiltInCostType {
  const char* code;
  const char* name;
  int16_t cost_class;
};

constexpr BuiltInCostType kBuiltIn[kCostTypeCount + 1] = {
    {"", "", 0},
    {"L", "LABOR", 3},
    {"M", "MATERIAL", 3},
    {"E", "EQUIPMENT", 3},
    {"A", "ADMINISTRATION", 0},
    {"S", "SUB-CONTRACT", 0},
    {"B", "BURDEN", 0},
    {"O", "OVERHEAD", 0},
    {"1", "A/P RETENTION", 1},
    {"2", "A/P PAYMENT", 1},
    {"3", "A/R BILLING", 1},
    {"4", "A/R RETENTION", 1},
    {"5", "A/R PAYMENT", 1},
};

bool FlagYes(char c) { return c != 'N' && c != 'n'; }

// The JCONE field `name` at its place in the body.
const records::Field& ControlField(const std::string& name) {
  return *records::JobCostControlLayout().Find(name);
}
std::string BodyText(std::string_view body, const std::string& name) {
  const records::Field& f = ControlField(name);
  return records::GetText(body, f.pos - kCodeWidth, f.width);
}
char BodyChar(std::string_view body, const std::string& name, int at = 1) {
  return BodyText(body, name)[static_cast<size_t>(at - 1)];
}

// Takes name and code of type i from the body; returns whether the code
// was usable.
bool TakeNameAndCode(std::string_view body, int i, std::string& used, JobCostConfig& config) {
  const std::string type = "type" + std::to_string(i);
  const std::string name = BodyText(body, type + "_name");
  if (!rt::IsBlank(name)) config.CostTypeName[i] = name;
  const char code = BodyChar(body, type + "_code");
  if (used.find(code) != std::string::npos) return false;
  config.CostTypeCode[i] = std::string(1, code);
  used += code;
  return true;
}

}  // namespace

std::string GetRecordBody(std::string_view record, int16_t status) {
  if (status != 0) return std::string(kBodyLength, ' ');
  return records::GetText(record, 3, std::max<int>(kBodyLength, static_cast<int>(record.size()) - 2));
}

void LoadJobLevels(std::string_view body, JobCostConfig& c) {
  c.LevelsBlank = rt::IsBlank(body);
  c.LevelLength[0] = kJobNumberWidth;
  c.LevelShortCaption[0] = "";
  c.LevelLongCaption[0] = "";
  for (int i = 1; i <= 5; ++i) {
    const std::string level = "level" + std::to_string(i);
    c.LevelLength[i] = records::GetInt16(body, ControlField(level + "_length").pos - kCodeWidth);
    c.LevelLengthRead[i] = c.LevelLength[i];
    c.LevelShortCaption[i] = BodyText(body, level + "_short");
    c.LevelLongCaption[i] = BodyText(body, level + "_long");
  }
  c.LevelLength[6] = 2;
  c.LevelShortCaption[6] = rt::Fit("UNIT", 10);
  c.LevelLongCaption[6] = c.LevelShortCaption[6] + std::string(20, ' ');
  for (int i = 2; i <= 4; ++i) {
    if (c.LevelLength[i] == 0) {
      for (int j = i; j <= 4; ++j) c.LevelLength[j] = 0;
      break;
    }
  }
  // Summed in int: a damaged record must not overflow the 2-byte tables.
  int start = 1, total = c.LevelLength[1];
  c.LevelStart[1] = 1;
  for (int i = 2; i <= 5; ++i) {
    start += c.LevelLength[i - 1];
    total += c.LevelLength[i];
    c.LevelStart[i] = static_cast<int16_t>(start);
  }
  c.JobKeyLength = static_cast<int16_t>(total);
}

std::string JobLevelsFault(const JobCostConfig& c) {
  if (c.LevelsBlank) return "JOB LEVELS (JCONE R2) MISSING: NO JOB-NUMBER LEVELS ARE ENTERED";
  int total = 0;
  for (int i = 1; i <= 5; ++i) {
    if (c.LevelLengthRead[i] < 0 || c.LevelLengthRead[i] > kMaxLevelLength)
      return "JOB LEVELS (JCONE R2) DAMAGED: LEVEL " + std::to_string(i) + " LENGTH IS NOT 0-20";
    total += c.LevelLength[i];
  }
  if (c.LevelLength[1] < 1) return "JOB LEVELS (JCONE R2) DAMAGED: LEVEL 1 HAS NO LENGTH";
  if (total > kJobNumberWidth)
    return "JOB LEVELS (JCONE R2) DAMAGED: LEVELS ADD UP TO " + std::to_string(total);
  return "";
}

void LoadCostTypes(std::string_view body, JobCostConfig& c) {
  for (int i = 1; i <= kCostTypeCount; ++i) {
    c.CostTypeCode[i] = kBuiltIn[i].code;
    c.CostTypeName[i] = rt::Fit(kBuiltIn[i].name, 15);
    c.CostTypeClass[i] = kBuiltIn[i].cost_class;
  }
  std::string used = " ";
  for (int i = 1; i <= 3; ++i) {
    const std::string flags = "type" + std::to_string(i) + "_flags";
    int16_t cls = FlagYes(BodyChar(body, flags, 1)) ? 2 : 1;
    if (FlagYes(BodyChar(body, flags, 2))) cls = cls == 2 ? 3 : 0;
    c.CostTypeClass[i] = cls;
    if (!TakeNameAndCode(body, i, used, c)) c.CostTypeClass[i] = 1;
  }
  for (int i = 4; i <= 7; ++i) {
    c.CostTypeClass[i] = FlagYes(BodyChar(body, "type" + std::to_string(i) + "_flags")) ? 0 : 1;
    if (!TakeNameAndCode(body, i, used, c)) c.CostTypeClass[i] = 1;
  }
}

void LoadJobCostOptions(std::string_view body, JobCostConfig& c) {
  const char digit = BodyChar(body, "billing_level");
  int level = digit >= '0' && digit <= '9' ? digit - '0' : 0;
  if (level < 1 || level > 5 || c.LevelLength[level] < 1) level = 1;
  c.BillingLevel = static_cast<int16_t>(level);
}

void StoreJobCostConfig(const JobCostConfig& c, MivoTail& t) {
  t.LevelLength = c.LevelLength;
  t.LevelShortCaption = c.LevelShortCaption;
  t.LevelLongCaption = c.LevelLongCaption;
  t.LevelStart = c.LevelStart;
  t.JobKeyLength = c.JobKeyLength;
  for (int i = 1; i <= kCostTypeCount; ++i) {
    t.CostTypeText[i] = c.CostTypeCode[i];
    t.CostTypeText[i + 16] = c.CostTypeName[i];
    t.CostTypeClass[i] = c.CostTypeClass[i];
  }
  t.BillingLevel = c.BillingLevel;
}

}  // namespace frame
