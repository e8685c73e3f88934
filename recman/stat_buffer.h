// The stat buffer: what stat (15) writes and create (14) reads, so that a
// file can be re-created from its own statistics.
//
// All integers are little-endian; offsets count from 0 (byte 1 of the
// programs is offset 0).
//
//   offset size  content
//   0      2     record length
//   2      2     page size
//   4      2     number of keys
//   6      4     number of records (unsigned; stat only, create ignores it)
//   10     2     number of key segments in all
//   12     4     reserved, written as 0, ignored by create
//   16     16*n  the key segments, the segments of key 0 first:
//                0  2  position in the record (1-based)
//                2  2  length
//                4  2  flags: 0x01 duplicates allowed, 0x02 modifiable,
//                          0x10 another segment of the same key follows,
//                          0x40 descending
//                6  1  type: 0 text, 1 integer, 2 real
//                7  1  key number (written by stat, ignored by create)
//                8  8  reserved, written as 0, ignored by create
//
// Duplicates and modifiable are taken from a key's first segment. With at
// most 24 segments the buffer never exceeds 400 bytes; bytes past the
// layout are left as the caller gave them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "recman/file_layout.h"

namespace recman {

inline constexpr std::size_t kStatHeaderSize = 16;
inline constexpr std::size_t kStatSegmentSize = 16;
inline constexpr std::size_t kStatRecordCountOffset = 6;
// The room a caller gives stat: enough for any file.
inline constexpr std::size_t kStatBufferLength = 400;

inline constexpr int kSegmentDuplicates = 0x01;
inline constexpr int kSegmentModifiable = 0x02;
inline constexpr int kSegmentContinues = 0x10;
inline constexpr int kSegmentDescending = 0x40;

// Bytes the layout takes in a stat buffer.
std::size_t StatBufferSize(const FileLayout& layout);

// REQUIRES: out holds at least StatBufferSize(layout) bytes.
void WriteStatBuffer(const FileLayout& layout, std::uint32_t record_count, char* out);

// The stat buffer of a layout with a record count of 0.
std::string LayoutBuffer(const FileLayout& layout);

// Reads a create buffer. Returns 0 and fills layout, or the create status
// of the fault (a buffer too short for what it declares gives 22, then
// ValidateLayout's statuses).
int ReadCreateBuffer(std::string_view buffer, FileLayout* layout);

}  // namespace recman
