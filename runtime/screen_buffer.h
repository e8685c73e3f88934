// The 80 x 25 text screen as cells. This buffer is the truth about the
// screen: the programs draw on it, read it back and save and restore it; a
// display backend only shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
// Size of a saved screen: character, attribute, character, attribute ...
// row by row.
constexpr int kScreenImageBytes = kScreenRows * kScreenColumns * 2;

// One screen cell: a code page 437 character and a DOS attribute
// (background * 16 + foreground).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// The columns of one row changed since the last Flush, as a half-open
// range [first, last); empty when first >= last.
struct RowDamage {
  int first = kScreenColumns;
  int last = 0;
  bool empty() const { return first >= last; }
};

class ScreenBuffer {
 public:
  ScreenBuffer();

  // Rows and columns count from 1, as the programs give them. A position
  // outside 1-25 / 1-80 is ignored by Put and reads as a blank cell.
  Cell Get(int row, int column) const;
  void Put(int row, int column, Cell cell);

  // Writes `text` from (row, column) in `attr`. Output is clipped at column
  // 80: nothing wraps and nothing ever scrolls. Returns the number of
  // characters the text occupied (its length, clipped or not).
  int Write(int row, int column, std::string_view text, std::uint8_t attr);

  // Changes the attribute of `count` cells from (row, column), keeping the
  // characters; stops at column 80.
  void Recolour(int row, int column, int count, std::uint8_t attr);

  // Fills the whole screen with blanks in `attr`.
  void Clear(std::uint8_t attr);

  // The 4000-byte image: character, attribute, ... row by row.
  std::string SaveImage() const;
  // Takes an image; a shorter one fills the screen from the top and leaves
  // the rest, a longer one is cut.
  void RestoreImage(std::string_view image);

  // Row `row` (1-25) as UTF-8 text, 80 characters, trailing blanks kept.
  std::string RowText(int row) const;
  // The screen as 25 UTF-8 lines, each ended by "\n".
  std::string DumpText() const;

  // What changed since the last call of TakeDamage, per row (index 0 =
  // row 1); the damage is cleared.
  std::array<RowDamage, kScreenRows> TakeDamage();
  // Marks the whole screen as changed.
  void DamageAll();

 private:
  void Damage(int row_index, int first, int last);

  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_;
  std::array<RowDamage, kScreenRows> damage_;
};

}  // namespace rt
