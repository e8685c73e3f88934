// The transaction line laid out on the 80 columns from the job-number
// levels and the accounts switch, with the grid lines and the heading.
#pragma once

#include <string>

#include "inventory/duraent_state.h"

namespace inventory {

// The built-in field table (fields 1-17) with each field's start after the
// fields before it.
void ReadLineFieldTable(DuraentState& s);

// The layout at start, in its order: the level fields, the room the
// accounts leave when they are off, the columns, the centring, the grid
// lines and the heading. Needs LevelLength, LevelShortCaption, AccountsOn.
void LayOutLine(DuraentState& s);

// The field of line `line` shows on this row.
inline int FieldRow(const LineField& d, int line) { return d.row_offset + line - 1; }

// The field's text in `line_text`.
std::string FieldText(const DuraentState& s, const std::string& line_text, int field);
void SetFieldText(DuraentState& s, std::string& line_text, int field, const std::string& text);

}  // namespace inventory
