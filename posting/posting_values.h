// The values the posting program works from: the posting view of an
// invoice header with its billing format's entries, the job-cost
// configuration it reads, and the rules of its own that need no file (its
// day count, the ageing bucket, the change-order mark and the base job).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/invoice_record.h"

namespace posting {

inline constexpr int kEntries = 14;
// A result whose absolute value is below this is not posted.
inline constexpr double kLeastAmount = 0.005;
inline constexpr const char* kRetentionClass = "RETEN";
inline constexpr const char* kBillingFlag = "B";
inline constexpr const char* kRetentionFlag = "R";

// Entry k of the header's billing format: its J/C flag ("B" receivables
// billing, "R" retention, anything else not posted to receivables) and its
// two posting accounts.
struct BillingEntry {
  std::string flag;
  std::string debit_account;
  std::string credit_account;
};

// An invoice header as posting reads it, with the entries of its billing
// format (all blank when the format is missing).
struct PostingHeader {
  records::InvoiceHeaderRecord header;
  std::array<BillingEntry, kEntries + 1> entries{};  // 1-14
};

// `UnpackHeaderForPosting`: the header record and the MIVOBIL2 record of
// its format, read with `format_status` (not 0: no format).
// BillingEntries is its second half: the entries of the format alone.
PostingHeader UnpackHeaderForPosting(std::string_view header_record,
                                     std::string_view format_record, int16_t format_status);
std::array<BillingEntry, kEntries + 1> BillingEntries(std::string_view format_record,
                                                      int16_t format_status);

// What posting takes from JCONE: the start and length of job-number level 5
// ("R2") and the codes of the cost types "A/R BILLING" and "A/R RETENTION"
// ("R3"; empty when the record gives none).
struct PostingConfig {
  int change_order_start = 0;
  int change_order_length = 0;
  std::string billing_code;
  std::string retention_code;
};

// `LoadJobCostConfig` from the bodies of "R2" and "R3" (GetRecordBody):
// "R3" is read for types 4 to 12 in order, a type taking the record's code
// unless an earlier type of this reading took the same one.
PostingConfig LoadJobCostConfig(std::string_view r2_body, std::string_view r3_body);

// 2 when level 5 has a length and its segment of `job` is not blank (a
// change order), else 1: the column of the billing inputs posted.
int ChangeOrderMark(const PostingConfig& config, std::string_view job);
// `job` with its level-5 segment blank: the change order's base job.
std::string BaseJob(const PostingConfig& config, std::string_view job);

// `DayNumber` of an MMDDYY date by posting's own count; only differences
// of two day numbers mean anything. A month outside 1-12 adds no days
// before it.
long DayNumber(std::string_view mmddyy);

// The name of the ARBAL ageing bucket that an amount aged `days` days goes
// to, by the three limits of the hand-over area.
const char* AgingBucket(long days, float limit1, float limit2, float limit3);

// The number left-justified in 6 characters: the key form of an invoice or
// posting number (the frame normalises it further).
std::string SixCharacterKey(std::string_view number);

}  // namespace posting
