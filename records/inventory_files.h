// The inventory files that inventory-to-job-cost entry reads and writes:
// the transaction file DURA (a transaction line and four bytes after it),
// the item master, the locations, the items stocked at each location, and
// the defaults record "JC".
#pragma once

#include <string>
#include <string_view>

#include "records/field_table.h"

namespace records {

// A transaction line: bytes 1-106 of a DURA record and a record of the
// local work file IVTRAN.TMP. Key 0 (item and location) takes the inserts;
// the others start with the fields a selection for correction names: the
// job number, the date as YYMMDD and the location.
struct InventoryTransaction {
  static constexpr int kLength = 110;
  static constexpr int kLineLength = 106;
  static constexpr const char* kFileName = "DURA";
  static constexpr const char* kKeys =
      "key 1+18,49+5 dup key 70+20 dup key 68+2,64+4 dup key 49+5 dup";

  std::string item;
  std::string description;
  std::string location;
  std::string units;             // as text
  std::string date;              // MMDDYY
  std::string job_number;        // the used levels back to back
  std::string type;              // a cost-type code
  std::string wip_account;       // two parts of 4
  std::string purchase_account;  // two parts of 4

  static const Layout<InventoryTransaction>& Table();
  static InventoryTransaction Unpack(std::string_view record);
  // The 110-byte record: the line and four blanks.
  std::string Pack() const;
};

struct ItemRecord {
  static constexpr int kLength = 100;
  static constexpr const char* kFileName = "IVITEM";
  static constexpr const char* kKeys = "key 1+18";
  std::string item;
  std::string description;
  static const Layout<ItemRecord>& Table();
};

struct LocationRecord {
  static constexpr int kLength = 40;
  static constexpr const char* kFileName = "IVLOC";
  static constexpr const char* kKeys = "key 1+5";
  std::string location;
  std::string description;
  static const Layout<LocationRecord>& Table();
};

// An item stocked at a location: the key is the item and the location.
struct ItemLocationRecord {
  static constexpr int kLength = 40;
  static constexpr const char* kFileName = "IVITMLOC";
  static constexpr const char* kKeys = "key 1+23";
  std::string item;
  std::string location;
  double on_hand = 0;
  static const Layout<ItemLocationRecord>& Table();
};

// The inventory defaults; record "JC" holds those of job-cost entry.
struct InventoryDefaultsRecord {
  static constexpr int kLength = 64;
  static constexpr const char* kFileName = "IVDEFLTS";
  static constexpr const char* kKeys = "key 1+2";
  static constexpr const char* kJobCostCode = "JC";
  std::string code;
  std::string accounts_on;               // "Y": lines carry WIP and purchase accounts
  std::string default_wip_account;       // 8
  std::string default_purchase_account;  // 8
  std::string allowed_types;             // 15 cost-type codes, all blank = every type
  static const Layout<InventoryDefaultsRecord>& Table();
  static InventoryDefaultsRecord Unpack(std::string_view record);
};

}  // namespace records
