// What the inventory tests share: recutil's output over an installation's
// store, the demo's DURA records and the keys of a line typed into
// DURAENT, and a handle of the test process on its DURA, outside the
// programs (another user's reads with locks, updates and inserts).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "recman/record_manager.h"
#include "recman/status_codes.h"
#include "records/inventory_files.h"
#include "tests/e2e/harness.h"

namespace inventory_test {

// What `recutil --store <the store> args` writes to its output; its
// messages are dropped.
inline std::string Recutil(const e2e::Installation& inst, const std::string& args) {
  return inst.Recutil(args + " 2>/dev/null");
}

// A DURA record as DURAENT writes it.
inline std::string Dura(const std::string& item, const std::string& description, const std::string& location,
                        const std::string& units, const std::string& date, const std::string& job,
                        const std::string& type) {
  records::InventoryTransaction t;
  t.item = item;
  t.description = description;
  t.location = location;
  t.units = units;
  t.date = date;
  t.job_number = job;
  t.type = type;
  t.wip_account = "13000000";
  t.purchase_account = "50000000";
  return t.Pack();
}

inline const std::string kPipe = "COPPER PIPE 3/4 IN X 10 FT";
inline const std::string kRomex = "ROMEX WIRE 12/2 250 FT";
inline const std::string kStud = "STUD 2X4 8 FT";

// The demo's four transactions, in key 0 order (item, location).
inline std::vector<std::string> DemoRecords() {
  return {Dura("CU-PIPE-075", kPipe, "00001", "40", "040896", "HILL01PLMB", "M"),
          Dura("ROMEX-12-2", kRomex, "00001", "6", "041096", "RIVR02ELEC", "M"),
          Dura("ROMEX-12-2", kRomex, "00002", "4", "042296", "HILL01ELEC", "M"),
          Dura("STUD-2X4-08", kStud, "00002", "120", "041596", "OAKS03FRAM", "M")};
}

// One line typed from its item key: the description from the item master,
// the location (five characters go on by themselves; none takes the
// default on Enter), the units, the date, the job and phase, the type, and
// both default accounts.
inline std::string LineKeys(const std::string& item, const std::string& location, const std::string& units,
                            const std::string& date, const std::string& job, const std::string& phase,
                            const std::string& type) {
  return item + "<Enter><Enter>" + (location.empty() ? "<Enter>" : location) + units + "<Enter>" + date + job + phase +
         "<Enter><Enter><Enter>" + type + "<Enter>";
}

class DuraHandle {
 public:
  DuraHandle(const e2e::Installation& inst, int file_number)
      : rm_(Options(inst), [](const std::string& path) {
          return std::optional<std::string>(path.substr(0, path.find('\0')));
        }),
        file_number_(file_number) {
    std::string key = inst.Path("c/SUITE/DATA/DURA") + std::string(1, '\0'), data;
    EXPECT_EQ(rm_.Call(recman::op::kOpen, key, 0, data, file_number_), 0);
  }
  // Get equal on key 0 (item and location); `lock_bias` 0 reads only.
  int Get(const std::string& item, const std::string& location, std::string& record,
          int lock_bias = recman::op::kNoWaitLockBias) {
    std::string key = item + std::string(18 - item.size(), ' ') + location;
    record.assign(110, ' ');
    return rm_.Call(recman::op::kGetEqual + lock_bias, key, 0, record, file_number_);
  }
  int Lock(const std::string& item, const std::string& location) {
    std::string record;
    return Get(item, location, record);
  }
  void Unlock() {
    std::string key(30, ' '), data;
    rm_.Call(recman::op::kUnlock, key, 0, data, file_number_);
  }
  // The record read last: replaced by `record`, or deleted.
  int Update(std::string record) {
    std::string key(30, ' ');
    return rm_.Call(recman::op::kUpdate, key, 0, record, file_number_);
  }
  int Delete() {
    std::string key(30, ' '), data(110, ' ');
    return rm_.Call(recman::op::kDelete, key, 0, data, file_number_);
  }
  int Insert(std::string record) {
    std::string key(30, ' ');
    return rm_.Call(recman::op::kInsert, key, 0, record, file_number_);
  }

 private:
  static recman::StoreOptions Options(const e2e::Installation& inst) {
    recman::StoreOptions o;
    o.database_path = inst.Path("store/suite.db");
    o.installation_home = inst.home();
    o.create_missing = false;
    return o;
  }
  recman::RecordManager rm_;
  int file_number_;
};

}  // namespace inventory_test
