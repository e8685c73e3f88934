// The field tables of the invoice entry program's three screens, as MIVO
// builds them into its hand-over tail: screen 1 the invoice header (with
// the action bar as field 1), screen 2 the billing page, screen 3 one
// detail line of the line pages. A fixed part is built in; the job-number
// fields and the detail columns are then fitted to the job's level
// structure. Field f of screen s is element FieldIndex(s, f) of each
// field array.
#pragma once

#include "frame/jobcost_area.h"

namespace frame {

constexpr int FieldIndex(int screen, int field) { return 51 * screen + field; }

inline constexpr float kHiddenField = -99;  // FieldFlagB of a field not shown

// The action bar, the key-help lines, the screen titles and per-screen
// values, the built-in tables of screens 1-3 with their start positions
// and value columns, and DaysBeforeMonth.
void BuildEntryScreenTables(MivoTail& tail);

// Screen 1 after the configuration is in the tail (LevelLength,
// LevelShortCaption, BillingLevel): one job-number field per level with a
// length, hidden fillers for the rest, the levels between the billing
// level and level 5 hidden, level 5 moved up under the billing level.
void FitHeaderJobFields(MivoTail& tail);

// Screen 3 after the configuration is in the tail: key columns per level,
// the description's width, the column positions, centring, the three grid
// lines and the column heading DetailHeading(3).
void FitDetailColumns(MivoTail& tail);

}  // namespace frame
