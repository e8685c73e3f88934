// Test fixtures for record layouts: a record made from pieces placed at
// their 1-based positions, as a layout lists its fields, so that a
// fixture is written from the layout and not from the packing code.
#pragma once

#include <cstring>
#include <string>
#include <vector>

namespace records::record_fixture {

struct Piece {
  int pos;            // 1-based position of the first byte
  std::string bytes;
};

// A record of `length` blanks with every piece written at its position.
inline std::string RecordFromPieces(std::size_t length, const std::vector<Piece>& pieces) {
  std::string r(length, ' ');
  for (const Piece& p : pieces) r.replace(static_cast<std::size_t>(p.pos - 1), p.bytes.size(), p.bytes);
  return r;
}

// The bytes of a value as it stands in memory (little-endian here).
template <class T>
std::string BytesOf(T v) {
  std::string b(sizeof(T), '\0');
  std::memcpy(b.data(), &v, sizeof(T));
  return b;
}

}  // namespace records::record_fixture
