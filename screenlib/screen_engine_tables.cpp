/*
 * Turns one screen's slice of the shared hand-over arrays into a ScreenTable, groups first and
 * then fields. The arrays are read anew on each call, so the tail must outlive the HandOverTables
 * object that refers to it.
 */
#include "screenlib/screen_engine_tables.h"

#include <cstdlib>

namespace screen {

ScreenTable HandOverTables::Table(int s) const {
  const frame::MivoTail& t = tail_;
  const size_t i = static_cast<size_t>(s);
  const int first = static_cast<int>(t.ScreenFirstField[i]);
  const int last = static_cast<int>(t.ScreenLastField[i]);
  ScreenTable table;
  table.placed = true;
  table.text_width = widths_[i - 1];
  table.group_count = static_cast<int>(t.ScreenGroupCount[i]);
  // The count may be negative; its sign stays in the table and only its size drives the loop.
  const int groups = std::abs(table.group_count);
  for (int g = 1; g <= groups; ++g) {
    const auto start = [&](int n) {
      return static_cast<int>(t.FieldGroupStart[static_cast<size_t>(6 * s + n)]);
    };
    // Starts 1, 5 and 9 with last field 12 give groups 1-4, 5-8 and 9-12.
    table.groups.push_back({start(g), g < groups ? start(g + 1) - 1 : last});
  }
  // Field first becomes the first entry of table.fields; no entries result if last is below first.
  for (int n = first; n <= last; ++n) {
    const size_t e = static_cast<size_t>(frame::FieldIndex(s, n));
    FieldDefinition d;
    d.label = t.FieldLabel[e];
    d.row = static_cast<int>(t.FieldRow[e]);
    d.column = static_cast<int>(t.FieldLabelCol[e]);
    d.length = static_cast<int>(t.FieldLength[e]);
    d.type = static_cast<int>(t.FieldType[e]);
    d.key_number = t.FieldKeyNo[e];
    d.shares_label = static_cast<int>(t.FieldFlagB[e]);
    d.label_colour = static_cast<int>(t.FieldFlagC[e]);
    d.cover_column = static_cast<int>(t.FieldExtraA[e]);
    d.cover_cells = static_cast<int>(t.FieldExtraB[e]);
    d.start = static_cast<int>(t.FieldStart[e]);
    d.value_column = static_cast<int>(t.FieldValueCol[e]);
    table.fields.push_back(d);
  }
  return table;
}

}  // namespace screen
