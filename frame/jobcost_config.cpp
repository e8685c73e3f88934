#include "frame/jobcost_config.h"

#include <algorithm>

#include "frame/record_fields.h"

namespace frame {
namespace {

constexpr int kBodyLength = kControlRecordLength - 2;
constexpr int kLevelBlock = 32;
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

// body positions are 1-based within the body (record position - 2).
char BodyChar(std::string_view body, int pos) { return GetText(body, pos, 1)[0]; }

// Takes name and code of type i from the body; returns whether the code
// was usable.
bool TakeNameAndCode(std::string_view body, int name_pos, int code_pos, int i,
                     std::string& used, JobCostConfig& config) {
  const std::string name = GetText(body, name_pos, 15);
  if (name != std::string(15, ' ')) config.CostTypeName[i] = name;
  const char code = BodyChar(body, code_pos);
  if (used.find(code) != std::string::npos) return false;
  config.CostTypeCode[i] = std::string(1, code);
  used += code;
  return true;
}

}  // namespace

std::string GetRecordBody(std::string_view record, int16_t status) {
  if (status != 0) return std::string(kBodyLength, ' ');
  return GetText(record, 3, std::max<int>(kBodyLength, static_cast<int>(record.size()) - 2));
}

void LoadJobLevels(std::string_view body, JobCostConfig& c) {
  c.LevelLength[0] = kJobNumberWidth;
  c.LevelShortCaption[0] = "";
  c.LevelLongCaption[0] = "";
  for (int i = 1; i <= 5; ++i) {
    const int o = kLevelBlock * (i - 1);
    c.LevelLength[i] = GetInt16(body, o + 1);
    c.LevelLengthRead[i] = c.LevelLength[i];
    c.LevelShortCaption[i] = GetText(body, o + 3, 10);
    c.LevelLongCaption[i] = GetText(body, o + 13, 20);
  }
  c.LevelLength[6] = 2;
  c.LevelShortCaption[6] = Fit("UNIT", 10);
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
  int total = 0;
  for (int i = 1; i <= 5; ++i) {
    if (c.LevelLengthRead[i] < 0 || c.LevelLengthRead[i] > kMaxLevelLength)
      return "JOB LEVELS (JCONE R2) MISSING OR DAMAGED: LEVEL " + std::to_string(i) +
             " LENGTH " + std::to_string(c.LevelLengthRead[i]);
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
    c.CostTypeName[i] = Fit(kBuiltIn[i].name, 15);
    c.CostTypeClass[i] = kBuiltIn[i].cost_class;
  }
  std::string used = " ";
  for (int i = 1; i <= 3; ++i) {
    const int o = 19 * (i - 1);
    int16_t cls = FlagYes(BodyChar(body, o + 1)) ? 2 : 1;
    if (FlagYes(BodyChar(body, o + 2))) cls = cls == 2 ? 3 : 0;
    c.CostTypeClass[i] = cls;
    if (!TakeNameAndCode(body, o + 3, o + 18, i, used, c)) c.CostTypeClass[i] = 1;
  }
  for (int i = 4; i <= 7; ++i) {
    const int o = 18 * i - 15;
    c.CostTypeClass[i] = FlagYes(BodyChar(body, o + 1)) ? 0 : 1;
    if (!TakeNameAndCode(body, o + 2, o + 17, i, used, c)) c.CostTypeClass[i] = 1;
  }
}

void LoadJobCostOptions(std::string_view body, JobCostConfig& c) {
  const char digit = BodyChar(body, 1);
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
