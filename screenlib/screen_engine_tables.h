// Where a program's field tables come from. The engine loads each screen's
// table from a source (ScreenEngine::LoadFieldTables): a table built into
// the program, or the field arrays that MIVO leaves in the hand-over area
// for the invoice entry screens.
#pragma once

#include <array>
#include <utility>

#include "frame/entry_field_tables.h"
#include "screenlib/screen_engine.h"

namespace screen {

class FieldTableSource {
 public:
  virtual ~FieldTableSource() = default;
  // The table of screen s, 1 to kScreenCount.
  virtual ScreenTable Table(int s) const = 0;
};

// Tables the program holds itself; the engine places their fields.
class BuiltInTables : public FieldTableSource {
 public:
  explicit BuiltInTables(std::array<ScreenTable, kScreenCount> tables)
      : tables_(std::move(tables)) {}
  ScreenTable Table(int s) const override { return tables_[static_cast<size_t>(s - 1)]; }

 private:
  std::array<ScreenTable, kScreenCount> tables_;
};

// The tables MIVO built into its hand-over tail (frame/entry_field_tables.h):
// for screen s its fields ScreenFirstField(s) to ScreenLastField(s), placed
// as MIVO placed them (start and value column), and its ScreenGroupCount(s)
// groups from FieldGroupStart(6 s + g); a group ends before the next one
// starts, the last at the screen's last field. The field arrays go into a
// FieldDefinition as: FieldLabel, FieldRow, FieldLabelCol (column),
// FieldLength, FieldType, FieldKeyNo, FieldFlagB (shares label; a negative
// value marks a field passed over), FieldFlagC (label colour), FieldExtraA
// and FieldExtraB (the covered cells). The widths of the screen texts are
// the program's.
class HandOverTables : public FieldTableSource {
 public:
  HandOverTables(const frame::MivoTail& tail, std::array<int, kScreenCount> text_widths)
      : tail_(tail), widths_(text_widths) {}
  ScreenTable Table(int s) const override;

 private:
  const frame::MivoTail& tail_;
  std::array<int, kScreenCount> widths_;
};

}  // namespace screen
