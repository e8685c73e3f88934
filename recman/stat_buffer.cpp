#include "recman/stat_buffer.h"

#include "recman/little_endian.h"
#include "recman/status_codes.h"

namespace recman {

namespace {

std::size_t SegmentCount(const FileLayout& layout) {
  std::size_t n = 0;
  for (const KeySpec& key : layout.keys) n += key.segments.size();
  return n;
}

}  // namespace

std::size_t StatBufferSize(const FileLayout& layout) {
  return kStatHeaderSize + kStatSegmentSize * SegmentCount(layout);
}

void WriteStatBuffer(const FileLayout& layout, std::uint32_t record_count, char* out) {
  PutU16(out, static_cast<std::uint16_t>(layout.record_length));
  PutU16(out + 2, static_cast<std::uint16_t>(layout.page_size));
  PutU16(out + 4, static_cast<std::uint16_t>(layout.keys.size()));
  PutU32(out + kStatRecordCountOffset, record_count);
  PutU16(out + 10, static_cast<std::uint16_t>(SegmentCount(layout)));
  PutU32(out + 12, 0);
  char* seg = out + kStatHeaderSize;
  for (std::size_t k = 0; k < layout.keys.size(); ++k) {
    const KeySpec& key = layout.keys[k];
    for (std::size_t i = 0; i < key.segments.size(); ++i) {
      const KeySegment& s = key.segments[i];
      int flags = 0;
      if (key.duplicates) flags |= kSegmentDuplicates;
      if (key.modifiable) flags |= kSegmentModifiable;
      if (i + 1 < key.segments.size()) flags |= kSegmentContinues;
      if (s.descending) flags |= kSegmentDescending;
      PutU16(seg, static_cast<std::uint16_t>(s.position));
      PutU16(seg + 2, static_cast<std::uint16_t>(s.length));
      PutU16(seg + 4, static_cast<std::uint16_t>(flags));
      seg[6] = static_cast<char>(s.type);
      seg[7] = static_cast<char>(k);
      PutU32(seg + 8, 0);
      PutU32(seg + 12, 0);
      seg += kStatSegmentSize;
    }
  }
}

std::string LayoutBuffer(const FileLayout& layout) {
  std::string buffer(StatBufferSize(layout), '\0');
  WriteStatBuffer(layout, 0, buffer.data());
  return buffer;
}

int ReadCreateBuffer(std::string_view buffer, FileLayout* layout) {
  if (buffer.size() < kStatHeaderSize) return status::kDataBufferShort;
  const char* p = buffer.data();
  FileLayout read;
  read.record_length = GetU16(p);
  read.page_size = GetU16(p + 2);
  const int key_count = GetU16(p + 4);
  const int segment_count = GetU16(p + 10);
  if (key_count < 1 || segment_count < key_count || segment_count > kMaxSegments)
    return status::kNumberOfKeys;
  if (buffer.size() < kStatHeaderSize + kStatSegmentSize * segment_count)
    return status::kDataBufferShort;
  const char* seg = p + kStatHeaderSize;
  bool key_open = false;
  for (int i = 0; i < segment_count; ++i, seg += kStatSegmentSize) {
    const int flags = GetU16(seg + 4);
    const int type = static_cast<unsigned char>(seg[6]);
    if (type > static_cast<int>(KeyType::kReal)) return status::kKeyLength;
    if (!key_open) {
      read.keys.emplace_back();
      read.keys.back().duplicates = (flags & kSegmentDuplicates) != 0;
      read.keys.back().modifiable = (flags & kSegmentModifiable) != 0;
    }
    KeySegment s;
    s.position = GetU16(seg);
    s.length = GetU16(seg + 2);
    s.type = static_cast<KeyType>(type);
    s.descending = (flags & kSegmentDescending) != 0;
    read.keys.back().segments.push_back(s);
    key_open = (flags & kSegmentContinues) != 0;
  }
  if (key_open || static_cast<int>(read.keys.size()) != key_count) return status::kNumberOfKeys;
  const int valid = ValidateLayout(read);
  if (valid != status::kOk) return valid;
  *layout = std::move(read);
  return status::kOk;
}

}  // namespace recman
