// The records both record-manager benchmarks write: 100 bytes, an 8-byte
// unique key (record i has key i) and a 6-byte key with duplicates.
#pragma once

#include <cstdio>
#include <string>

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

}  // namespace recman::bench
