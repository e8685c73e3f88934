// The layout of a record-manager file: its record length, page size and
// keys, each key made of one or more segments of the record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace recman {

enum class KeyType : std::uint8_t {
  kText = 0,     // compared byte by byte
  kInteger = 1,  // signed little-endian, 1, 2, 4 or 8 bytes
  kReal = 2,     // IEEE little-endian, 4 or 8 bytes
};

struct KeySegment {
  int position = 1;  // 1-based start in the record
  int length = 1;
  KeyType type = KeyType::kText;
  bool descending = false;
};

struct KeySpec {
  std::vector<KeySegment> segments;
  bool duplicates = false;  // several records may carry one value
  bool modifiable = false;  // an update may change the value

  // Sum of the segment lengths.
  int Length() const;
};

struct FileLayout {
  int record_length = 0;
  int page_size = 1024;
  std::vector<KeySpec> keys;
};

inline constexpr int kMaxRecordLength = 32767;
inline constexpr int kMaxKeyLength = 255;
inline constexpr int kMaxSegments = 24;

// Returns 0 for a layout a file may have, otherwise the create status that
// names the first fault: 28 record length (1..32767), 24 page size (a
// multiple of 512 from 512 to 4096), 26 number of keys (1 or more, at most
// 24 segments in all), 27 a segment outside the record, 29 a segment or key
// length that its type does not allow (key at most 255 bytes).
int ValidateLayout(const FileLayout& layout);

}  // namespace recman
