#include "posting/posting_values.h"

#include <algorithm>
#include <cmath>

#include "frame/jobcost_config.h"
#include "records/billing_format_record.h"
#include "records/control_records.h"
#include "records/record_fields.h"
#include "runtime/text.h"

namespace posting {
namespace {

constexpr int kBillingType = 10;    // "A/R BILLING"
constexpr int kRetentionType = 11;  // "A/R RETENTION"
constexpr int kFirstTypeRead = 4;
constexpr int kLastTypeRead = 12;
constexpr int kChangeOrderLevel = 5;
constexpr int kCodeWidth = 2;  // a control record's body starts after its code

constexpr long kDaysBeforeMonth[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// The number a text of digits starts with (0 when it starts with none).
long LeadingNumber(std::string_view text) {
  long n = 0;
  size_t i = text.find_first_not_of(' ');
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10 + (text[i] - '0');
  return n;
}

// The level-5 segment's start and length, kept inside the 20-character job
// number (a damaged "R2" must not reach beyond it).
std::pair<size_t, size_t> ChangeOrderSegment(const PostingConfig& c) {
  const int width = frame::kJobNumberWidth;
  if (c.change_order_length <= 0 || c.change_order_start < 1 || c.change_order_start > width)
    return {0, 0};
  const int length = std::min(c.change_order_length, width - c.change_order_start + 1);
  return {static_cast<size_t>(c.change_order_start - 1), static_cast<size_t>(length)};
}

}  // namespace

PostingHeader UnpackHeaderForPosting(std::string_view header_record,
                                     std::string_view format_record, int16_t format_status) {
  PostingHeader p;
  p.header = records::UnpackInvoiceHeader(header_record);
  p.entries = BillingEntries(format_record, format_status);
  return p;
}

std::array<BillingEntry, kEntries + 1> BillingEntries(std::string_view format_record,
                                                      int16_t format_status) {
  std::array<BillingEntry, kEntries + 1> entries{};
  if (format_status != 0) return entries;
  const records::BillingFormatDetail detail = records::UnpackFormatDetail(format_record);
  for (size_t k = 1; k <= kEntries; ++k) {
    entries[k].flag = detail.lines[k].jc;
    entries[k].debit_account = detail.lines[k].debit_account;
    entries[k].credit_account = detail.lines[k].credit_account;
  }
  return entries;
}

PostingConfig LoadJobCostConfig(std::string_view r2_body, std::string_view r3_body) {
  frame::JobCostConfig levels;
  frame::LoadJobLevels(r2_body, levels);
  PostingConfig c;
  c.change_order_start = levels.LevelStart[kChangeOrderLevel];
  c.change_order_length = levels.LevelLength[kChangeOrderLevel];
  const records::Layout<records::NoMembers>& control = records::JobCostControlLayout();
  std::string taken;
  for (int k = kFirstTypeRead; k <= kLastTypeRead; ++k) {
    const records::Field& field = *control.Find("type" + std::to_string(k) + "_code");
    const std::string code = records::GetText(r3_body, field.pos - kCodeWidth, 1);
    std::string own;
    if (!rt::IsBlank(code) && taken.find(code) == std::string::npos) {
      own = code;
      taken += code;
    }
    if (k == kBillingType) c.billing_code = own;
    if (k == kRetentionType) c.retention_code = own;
  }
  return c;
}

int ChangeOrderMark(const PostingConfig& config, std::string_view job) {
  const auto [start, length] = ChangeOrderSegment(config);
  if (length == 0) return 1;
  return rt::IsBlank(rt::Fit(job, frame::kJobNumberWidth).substr(start, length)) ? 1 : 2;
}

std::string BaseJob(const PostingConfig& config, std::string_view job) {
  std::string base = rt::Fit(job, frame::kJobNumberWidth);
  const auto [start, length] = ChangeOrderSegment(config);
  base.replace(start, length, length, ' ');
  return base;
}

long DayNumber(std::string_view mmddyy) {
  const std::string date = rt::Fit(mmddyy, 6);
  const long m = LeadingNumber(date.substr(0, 2));
  const long d = LeadingNumber(date.substr(2, 2));
  const long y = LeadingNumber(date.substr(4, 2));
  long days = m >= 1 && m <= 12 ? kDaysBeforeMonth[m] : 0;
  if (y % 4 == 0 && m > 2) days += 1;
  // The integer part of (y - 1) / 4 as the run-time's INT takes it: the
  // greatest whole number not above it (-1 for the year 00).
  return days + d + 365 * y + static_cast<long>(std::floor((static_cast<double>(y) - 1) / 4)) + 1;
}

const char* AgingBucket(long days, float limit1, float limit2, float limit3) {
  if (static_cast<float>(days) > limit3) return "bucket4";
  if (static_cast<float>(days) > limit2) return "bucket3";
  if (static_cast<float>(days) > limit1) return "bucket2";
  return "bucket1";
}

std::string SixCharacterKey(std::string_view number) { return rt::Fit(number, 6); }

}  // namespace posting
