// The job-cost files the billing engine reads, record by record: the job
// master JCJOBMST, the level descriptions JCLVLUNT, the job income totals
// JCINCMST, the cost transactions JCHSTTRN (and JCCURTRN, which has the
// same layout), the cost totals JCCSTTOT, the payables-to-job-cost holding
// file TEKAHOLD and the cost filter text file. The job-cost module outside
// the suite writes these files; each record type reads a record as the
// suite reads it and packs one the same way (for fixtures and the demo
// company). Each layout is the record type's field table (Table()).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "records/field_table.h"

namespace records {

// JCJOBMST, the job master: key 0 the job number from position 1.
struct JobMasterRecord {
  static constexpr int kLength = 365;
  static constexpr const char* kFileName = "JCJOBMST";
  // The file's keys in recutil's key words.
  static constexpr const char* kKeys = "key 1+20";

  std::string job_number;
  std::string description;
  std::string customer_number;
  std::string contract_number;
  std::string contract_date;
  std::string billing_key;

  static const Layout<JobMasterRecord>& Table();
  static JobMasterRecord Unpack(std::string_view record);
  std::string Pack() const;
};

// JCLVLUNT, the descriptions of the job-number levels 2-5 and of units:
// key number k (0-3) is the code of level k + 2, blank-filled to 19
// characters; key 4 the unit code.
struct LevelDescriptionRecord {
  static constexpr int kLength = 130;
  static constexpr const char* kFileName = "JCLVLUNT";
  static constexpr const char* kKeys =
      "key 1+19 dup mod key 20+19 dup mod key 39+19 dup mod key 58+19 dup mod key 77+2 dup mod";

  std::array<std::string, 4> level_code;  // levels 2-5
  std::string unit_code;
  std::string short_description;
  std::string long_description;

  static const Layout<LevelDescriptionRecord>& Table();
  static LevelDescriptionRecord Unpack(std::string_view record);
  std::string Pack() const;
};

// JCINCMST, the job income totals: key 0 the job number. The six reals
// are the billing inputs of rows 1-6; a new record holds eighteen reals 0
// after the invoice date, among them the totals to date.
struct JobIncomeRecord {
  static constexpr int kLength = 235;
  static constexpr const char* kFileName = "JCINCMST";
  static constexpr const char* kKeys = "key 1+20";

  std::string job_number;
  std::string contract_number;
  std::string contract_date;
  double contract_amount = 0;
  std::string billing_key;
  double increment_factor = 0;
  double percent_billed = 0;
  std::string last_thru_date;
  double retainage_factor = 0;
  std::string invoice_date;
  double billed_to_date = 0;
  double retained_to_date = 0;

  static const Layout<JobIncomeRecord>& Table();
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
  static constexpr const char* kKeys = "key 1+20 dup";
  // A transaction of this source is a payables cost.
  static constexpr char kPayablesSource = '2';

  std::string job_number;
  std::string date;
  std::string cost_type;  // the cost type's one-character code
  std::string description;
  std::string document;
  std::string reference;
  double units = 0;
  double amount = 0;
  std::string source;

  static const Layout<CostTransactionRecord>& Table();
  static CostTransactionRecord Unpack(std::string_view record);
  std::string Pack() const;
};

// JCCSTTOT, the job's cost totals to date: key 0 starts with the job
// number; after it twelve blocks of four reals, the fourth of each block
// the total the billing program takes.
struct CostTotalsRecord {
  static constexpr int kBlocks = 12;
  static constexpr int kLength = 20 + kBlocks * 32;
  static constexpr const char* kFileName = "JCCSTTOT";
  static constexpr const char* kKeys = "key 1+20 dup";

  std::string job_number;
  // block[b - 1][i - 1]: real i (1-4) of block b (1-12).
  std::array<std::array<double, 4>, kBlocks> block{};

  static const Layout<CostTotalsRecord>& Table();
  static CostTotalsRecord Unpack(std::string_view record);
  std::string Pack() const;
};

// TEKAHOLD, the payables-to-job-cost holding file, as the billing engine
// reads it: key 0 the document, key 1 starts with the job number.
struct HoldRecord {
  static constexpr int kLength = 90;
  static constexpr const char* kFileName = "TEKAHOLD";
  static constexpr const char* kKeys = "key 1+6 dup key 7+20 dup";

  std::string document;
  std::string job_number;
  std::string cost_type;
  std::string on_hold;  // "Y" or "N"
  std::string description;
  double units = 0;
  double amount = 0;

  static const Layout<HoldRecord>& Table();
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

}  // namespace records
