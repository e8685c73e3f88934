#include "recman/file_layout.h"

#include "recman/status_codes.h"

namespace recman {

int KeySpec::Length() const {
  int total = 0;
  for (const KeySegment& s : segments) total += s.length;
  return total;
}

namespace {

bool LengthFitsType(const KeySegment& s) {
  switch (s.type) {
    case KeyType::kText:
      return s.length >= 1;
    case KeyType::kInteger:
      return s.length == 1 || s.length == 2 || s.length == 4 || s.length == 8;
    case KeyType::kReal:
      return s.length == 4 || s.length == 8;
  }
  return false;
}

}  // namespace

int ValidateLayout(const FileLayout& layout) {
  if (layout.record_length < 1 || layout.record_length > kMaxRecordLength)
    return status::kRecordLength;
  if (layout.page_size < 512 || layout.page_size > 4096 || layout.page_size % 512 != 0)
    return status::kPageSizeError;
  if (layout.keys.empty()) return status::kNumberOfKeys;
  int segments = 0;
  for (const KeySpec& key : layout.keys) {
    if (key.segments.empty()) return status::kNumberOfKeys;
    if (key.segments.size() > static_cast<std::size_t>(kMaxSegments - segments))
      return status::kNumberOfKeys;
    segments += static_cast<int>(key.segments.size());
    for (const KeySegment& s : key.segments) {
      if (!LengthFitsType(s)) return status::kKeyLength;
      // Compared without adding, so that no position or length overflows.
      if (s.position < 1 || s.position > layout.record_length ||
          s.length > layout.record_length - s.position + 1)
        return status::kKeyPosition;
    }
    if (key.Length() > kMaxKeyLength) return status::kKeyLength;
  }
  return status::kOk;
}

}  // namespace recman
