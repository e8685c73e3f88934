// What the inventory tests share: recutil's output over an installation's
// store, and a handle of the test process on its DURA, outside the
// programs (another user's reads with locks, updates and inserts).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "recman/record_manager.h"
#include "recman/status_codes.h"
#include "tests/e2e/harness.h"

namespace inventory_test {

// What `recutil --store <the store> args` writes to its output; its
// messages are dropped.
inline std::string Recutil(const e2e::Installation& inst, const std::string& args) {
  return inst.Recutil(args + " 2>/dev/null");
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
