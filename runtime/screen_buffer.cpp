#include "runtime/screen_buffer.h"

#include <algorithm>

#include "runtime/cp437.h"

namespace rt {

ScreenBuffer::ScreenBuffer() { DamageAll(); }

Cell ScreenBuffer::Get(int row, int column) const {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) {
    return Cell{};
  }
  return cells_[row - 1][column - 1];
}

void ScreenBuffer::Put(int row, int column, Cell cell) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) {
    return;
  }
  Cell& target = cells_[row - 1][column - 1];
  if (target == cell) return;
  target = cell;
  Damage(row - 1, column - 1, column);
}

int ScreenBuffer::Write(int row, int column, std::string_view text,
                        std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    Put(row, column + static_cast<int>(i),
        Cell{static_cast<std::uint8_t>(text[i]), attr});
  }
  return static_cast<int>(text.size());
}

void ScreenBuffer::Recolour(int row, int column, int count,
                            std::uint8_t attr) {
  for (int i = 0; i < count; ++i) {
    Cell cell = Get(row, column + i);
    cell.attr = attr;
    Put(row, column + i, cell);
  }
}

void ScreenBuffer::Clear(std::uint8_t attr) {
  for (auto& row : cells_) row.fill(Cell{' ', attr});
  DamageAll();
}

std::string ScreenBuffer::SaveImage() const {
  std::string image;
  image.reserve(kScreenImageBytes);
  for (const auto& row : cells_) {
    for (const Cell& cell : row) {
      image += static_cast<char>(cell.ch);
      image += static_cast<char>(cell.attr);
    }
  }
  return image;
}

void ScreenBuffer::RestoreImage(std::string_view image) {
  const std::size_t cells = std::min<std::size_t>(image.size() / 2,
                                                  kScreenRows * kScreenColumns);
  for (std::size_t i = 0; i < cells; ++i) {
    const int row = static_cast<int>(i) / kScreenColumns + 1;
    const int column = static_cast<int>(i) % kScreenColumns + 1;
    Put(row, column, Cell{static_cast<std::uint8_t>(image[2 * i]),
                          static_cast<std::uint8_t>(image[2 * i + 1])});
  }
}

std::string ScreenBuffer::RowText(int row) const {
  std::string text;
  if (row < 1 || row > kScreenRows) return text;
  for (const Cell& cell : cells_[row - 1]) text += Cp437ToUtf8(cell.ch);
  return text;
}

std::string ScreenBuffer::DumpText() const {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    text += RowText(row);
    text += '\n';
  }
  return text;
}

std::array<RowDamage, kScreenRows> ScreenBuffer::TakeDamage() {
  std::array<RowDamage, kScreenRows> taken = damage_;
  damage_.fill(RowDamage{});
  return taken;
}

void ScreenBuffer::DamageAll() {
  damage_.fill(RowDamage{0, kScreenColumns});
}

void ScreenBuffer::Damage(int row_index, int first, int last) {
  RowDamage& d = damage_[row_index];
  d.first = std::min(d.first, first);
  d.last = std::max(d.last, last);
}

}  // namespace rt
