// The job-cost files the billing engine reads, record by record: the job
// master JCJOBMST, the level descriptions JCLVLUNT, the job income totals
// JCINCMST, the cost transactions JCHSTTRN (and JCCURTRN, which has the
// same layout), the cost totals JCCSTTOT, the payables-to-job-cost holding
// file TEKAHOLD and the cost filter text file. The job-cost module outside
// the suite writes these files; each record type reads a record as the
// suite reads it and packs one the same way (for fixtures and the demo
// company). Positions are 1-based; texts are blank-filled, reals 8-byte
// IEEE doubles, and eight blanks read as 0.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace billing {

// The file numbers under which MIVO leaves the files open for invoice
// entry.
inline constexpr int kCustomerFile = 1;  // its directory holds the cost filter files
inline constexpr int kLevelFile = 14;
inline constexpr int kJobIncomeFile = 15;
inline constexpr int kTransactionFile = 17;
inline constexpr int kCostTotalsFile = 18;
inline constexpr int kScratchFile = 20;
inline constexpr int kHoldFile = 21;
inline constexpr int kFormatHeaderFile = 25;
inline constexpr int kFormatDetailFile = 26;

// JCJOBMST, the job master: key 0 the job number from position 1.
struct JobMasterRecord {
  static constexpr int kLength = 365;
  static constexpr const char* kFileName = "JCJOBMST";
  // The record-manager description (recutil) of the file.
  static constexpr const char* kDescription = "length 365 key 1+20";

  std::string job_number;       // 1-20
  std::string description;      // 21-50
  std::string customer_number;  // 66-70
  std::string contract_number;  // 288-302
  std::string contract_date;    // 303-308, MMDDYY
  std::string billing_key;      // 340-341

  static JobMasterRecord Unpack(std::string_view record);
  std::string Pack() const;
};

// JCLVLUNT, the descriptions of the job-number levels 2-5 and of units:
// key number k (0-3) is the code of level k + 2, blank-filled to 19
// characters; key 4 the unit code.
struct LevelDescriptionRecord {
  static constexpr int kLength = 130;
  static constexpr const char* kFileName = "JCLVLUNT";
  static constexpr const char* kDescription =
      "length 130 key 1+19 dup mod key 20+19 dup mod key 39+19 dup mod key 58+19 dup mod "
      "key 77+2 dup mod";
  // Where the long description starts; it is 30 characters wide.
  static constexpr int kLongDescriptionAt = 89;

  std::array<std::string, 4> level_code;  // levels 2-5 at 1, 20, 39, 58 (19 each)
  std::string unit_code;                  // 77-78
  std::string short_description;          // 79-88
  std::string long_description;           // 89-118

  static LevelDescriptionRecord Unpack(std::string_view record);
  std::string Pack() const;
};

// JCINCMST, the job income totals: key 0 the job number. The six reals
// are the billing inputs of rows 1-6.
struct JobIncomeRecord {
  static constexpr int kLength = 235;
  static constexpr const char* kFileName = "JCINCMST";
  static constexpr const char* kDescription = "length 235 key 1+20";

  std::string job_number;        // 1-20
  std::string contract_number;   // 21-35
  std::string contract_date;     // 36-41, MMDDYY
  double contract_amount = 0;    // 42-49, row 1
  std::string billing_key;       // 50-51
  double increment_factor = 0;   // 52-59, row 3
  double percent_billed = 0;     // 60-67, row 2
  std::string last_thru_date;    // 68-73, MMDDYY
  double retainage_factor = 0;   // 75-82, row 4
  std::string invoice_date;      // 83-88, MMDDYY
  double billed_to_date = 0;     // 129-136, row 5
  double retained_to_date = 0;   // 161-168, row 6

  static JobIncomeRecord Unpack(std::string_view record);
  std::string Pack() const;
  // The billing input of row r (1-6); 0 for any other row.
  double Row(int r) const;
};

// JCHSTTRN, the job-cost history transactions, and JCCURTRN, the current
// ones: key 0 starts with the job number.
struct CostTransactionRecord {
  static constexpr int kLength = 110;
  static constexpr const char* kFileName = "JCHSTTRN";
  static constexpr const char* kCurrentFileName = "JCCURTRN";
  static constexpr const char* kDescription = "length 110 key 1+20 dup";
  // A transaction of this source is a payables cost.
  static constexpr char kPayablesSource = '2';

  std::string job_number;   // 1-20
  std::string date;         // 21-26, MMDDYY
  std::string cost_type;    // 27, the cost type's one-character code
  std::string description;  // 30-59
  std::string document;     // 60-65
  std::string reference;    // 66-71
  double units = 0;         // 72-79
  double amount = 0;        // 80-87
  std::string source;       // 88

  static CostTransactionRecord Unpack(std::string_view record);
  std::string Pack() const;
};

// JCCSTTOT, the job's cost totals to date: key 0 starts with the job
// number; from position 21 twelve blocks of four reals.
struct CostTotalsRecord {
  static constexpr int kBlocks = 12;
  static constexpr int kLength = 20 + kBlocks * 32;
  static constexpr const char* kFileName = "JCCSTTOT";
  static constexpr const char* kDescription = "length 404 key 1+20 dup";

  std::string job_number;  // 1-20
  // block[b - 1][i - 1]: real i (1-4) of block b (1-12), at 21 + 32(b-1) + 8(i-1).
  std::array<std::array<double, 4>, kBlocks> block{};

  static CostTotalsRecord Unpack(std::string_view record);
  std::string Pack() const;
};

// TEKAHOLD, the payables-to-job-cost holding file, as the billing engine
// reads it: key 0 the document, key 1 starts with the job number at 7.
struct HoldRecord {
  static constexpr int kLength = 90;
  static constexpr const char* kFileName = "TEKAHOLD";
  static constexpr const char* kDescription = "length 90 key 1+6 dup key 7+20 dup";
  static constexpr int kJobNumberAt = 7;

  std::string document;     // 1-6
  std::string job_number;   // 7-26
  std::string cost_type;    // 27
  std::string description;  // 30-59
  double units = 0;         // 70-77
  double amount = 0;        // 78-85

  static HoldRecord Unpack(std::string_view record);
  std::string Pack() const;
};

// The cost filter file of a billing format: "MIVOBF" followed by the
// format's billing key, a text file in the directory of the customer file.
struct CostFilter {
  static constexpr const char* kNamePrefix = "MIVOBF";

  std::string cost_types;  // line 1: the cost-type codes the lines take ("" all)
  std::string sources;     // line 2: the source codes the lines take ("" all)
  std::string hold_costs;  // line 3: "Y" takes payables costs from the holding file

  // Lines 1-3; a line that is not there reads as "".
  static CostFilter FromLines(const std::vector<std::string>& lines);
  std::vector<std::string> Lines() const;
  bool WantsHoldCosts() const { return hold_costs == "Y"; }
};

// True when `billing_key` may name a cost filter file: exactly two ASCII
// letters or digits, so that no key can lead the name to another place.
bool IsFilterFileKey(std::string_view billing_key);

}  // namespace billing
