// What both record-manager benchmarks share: the records they write (100
// bytes, an 8-byte unique key, record i having key i, and a 6-byte key
// with duplicates) and the record manager's side of each benchmark, so
// that the SQLite and the server store are measured doing the same calls.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "recman/record_manager.h"
#include "recman/status_codes.h"

namespace recman::bench {

constexpr int kRecordLength = 100;

inline std::string Record(int i) {
  char head[32];
  std::snprintf(head, sizeof head, "%08d%06d", i, i % 1000);
  std::string r(kRecordLength, '.');
  r.replace(0, 14, head);
  return r;
}

inline std::string KeyOf(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "%08d", i);
  return key;
}

// Fills open file `file` and the floor's table `plain` (anything with
// Exec and Insert) alike with records 0, 2, 4 ... up to 2 * (size - 1),
// each side in one transaction.
template <typename Plain>
void FillBoth(RecordManager& rm, int file, Plain& plain, int size) {
  std::string key(30, ' '), data;
  rm.Call(op::kBeginTransaction, key, 0, data, 0);
  plain.Exec("BEGIN");
  for (int i = 0; i < size; ++i) {
    std::string r = Record(i * 2);
    rm.Call(op::kInsert, key, 0, r, file);
    plain.Insert(r);
  }
  rm.Call(op::kEndTransaction, key, 0, data, 0);
  plain.Exec("COMMIT");
}

// Writes grouped as state.range(0) says: 1 for one transaction a write
// (each durable on its own), 1000 for a thousand to a transaction.
// `write(in_group)` does one write and says whether it worked.
template <typename Begin, typename Write, typename End>
void Writes(benchmark::State& state, Begin begin, Write write, End end) {
  const int group = static_cast<int>(state.range(0));
  int in_group = 0;
  for (auto _ : state) {
    if (group > 1 && in_group == 0) begin();
    if (!write(in_group)) state.SkipWithError("write failed");
    if (group > 1 && ++in_group == group) {
      end();
      in_group = 0;
    }
  }
  if (in_group > 0) end();
}

// The record manager's side, on open file `file` whose records 0, 2, 4 ...
// up to 2 * (size - 1) are there.
class RecordManagerSide {
 public:
  RecordManagerSide(RecordManager& rm, int file, int size) : rm_(rm), file_(file), size_(size) {}

  void GetEqual(benchmark::State& state) {
    std::mt19937 random(1);
    std::string data(kRecordLength, ' ');
    for (auto _ : state) {
      std::string key = KeyOf(2 * static_cast<int>(random() % size_));
      if (rm_.Call(op::kGetEqual, key, 0, data, file_) != 0) state.SkipWithError("get equal failed");
    }
  }

  // Get first and get next over the first state.range(0) records.
  void Scan(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::string data(kRecordLength, ' ');
    for (auto _ : state) {
      std::string key = kKey;
      int n = 0;
      int status = rm_.Call(op::kGetFirst, key, 0, data, file_);
      while (status == 0 && ++n < count) status = rm_.Call(op::kGetNext, key, 0, data, file_);
      if (n != count) state.SkipWithError("scan fell short");
    }
    state.SetItemsProcessed(state.iterations() * count);
  }

  // Inserts new records with odd numbers from 2 * (size + next) + 1 on.
  void Insert(benchmark::State& state, int& next) {
    std::string key = kKey, none;
    Writes(
        state, [&] { rm_.Call(op::kBeginTransaction, key, 0, none, 0); },
        [&](int) {
          std::string r = Record(2 * (size_ + next++) + 1);
          return rm_.Call(op::kInsert, key, 0, r, file_) == 0;
        },
        [&] { rm_.Call(op::kEndTransaction, key, 0, none, 0); });
  }

  // Reads a record by its key and updates it.
  void Update(benchmark::State& state) {
    std::mt19937 random(2);
    std::string key = kKey, none, data(kRecordLength, ' ');
    Writes(
        state, [&] { rm_.Call(op::kBeginTransaction, key, 0, none, 0); },
        [&](int in_group) {
          key = KeyOf(2 * static_cast<int>(random() % size_));
          rm_.Call(op::kGetEqual, key, 0, data, file_);
          data[50] = static_cast<char>('A' + in_group % 26);
          return rm_.Call(op::kUpdate, key, 0, data, file_) == 0;
        },
        [&] { rm_.Call(op::kEndTransaction, key, 0, none, 0); });
  }

 private:
  inline static const std::string kKey = std::string(30, ' ');
  RecordManager& rm_;
  int file_;
  int size_;
};

}  // namespace recman::bench
