#include "recman/key_codec.h"

#include <cstdint>
#include <cstring>

namespace recman {

namespace {

std::uint64_t ReadLittle(const char* p, int length) {
  std::uint64_t v = 0;
  for (int i = length - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

void AppendBig(std::string& out, std::uint64_t v, int length) {
  for (int i = length - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::uint64_t TopBit(int length) { return std::uint64_t{1} << (8 * length - 1); }

std::uint64_t Mask(int length) {
  return length == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * length)) - 1;
}

void AppendSortable(std::string& out, const KeySegment& s, const char* p) {
  const std::size_t start = out.size();
  switch (s.type) {
    case KeyType::kText:
      out.append(p, s.length);
      break;
    case KeyType::kInteger:
      AppendBig(out, ReadLittle(p, s.length) ^ TopBit(s.length), s.length);
      break;
    case KeyType::kReal: {
      std::uint64_t bits = ReadLittle(p, s.length);
      if (bits == TopBit(s.length)) bits = 0;
      if (bits & TopBit(s.length))
        bits = ~bits & Mask(s.length);
      else
        bits |= TopBit(s.length);
      AppendBig(out, bits, s.length);
      break;
    }
  }
  if (s.descending)
    for (std::size_t i = start; i < out.size(); ++i) out[i] = static_cast<char>(~out[i]);
}

}  // namespace

std::string RecordKey(const KeySpec& key, std::string_view record) {
  std::string value;
  value.reserve(key.Length());
  AssignRecordKey(key, record, &value);
  return value;
}

void AssignRecordKey(const KeySpec& key, std::string_view record, std::string* out) {
  out->clear();
  for (const KeySegment& s : key.segments) out->append(record.substr(s.position - 1, s.length));
}

std::string BufferKey(const KeySpec& key, std::string_view key_buffer) {
  const std::size_t length = key.Length();
  std::string value(key_buffer.substr(0, length));
  value.resize(length, ' ');
  return value;
}

std::string SortableKey(const KeySpec& key, std::string_view value) {
  std::string out;
  out.reserve(value.size());
  const char* p = value.data();
  for (const KeySegment& s : key.segments) {
    AppendSortable(out, s, p);
    p += s.length;
  }
  return out;
}

std::string SortableRecordKey(const KeySpec& key, std::string_view record) {
  std::string out;
  out.reserve(key.Length());
  AssignSortableRecordKey(key, record, &out);
  return out;
}

void AssignSortableRecordKey(const KeySpec& key, std::string_view record, std::string* out) {
  out->clear();
  for (const KeySegment& s : key.segments) AppendSortable(*out, s, record.data() + s.position - 1);
}

std::vector<std::string> SortableKeys(const FileLayout& layout, std::string_view record) {
  std::vector<std::string> keys;
  keys.reserve(layout.keys.size());
  for (const KeySpec& key : layout.keys) keys.push_back(SortableRecordKey(key, record));
  return keys;
}

}  // namespace recman
