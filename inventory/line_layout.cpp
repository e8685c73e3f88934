/*
 * Turns a fixed field table into the screen columns, grid lines and heading of the transaction
 * line. ReadLineFieldTable must run before each LayOutLine, which shifts columns and cuts covered
 * cells relative to what the table holds. A field's start in the line and its column on the screen
 * are separate: widening and centring move columns and leave starts alone. FieldText and
 * SetFieldText work by the starts.
 */
#include "inventory/line_layout.h"

#include "records/inventory_files.h"
#include "runtime/text.h"

namespace inventory {
namespace {

constexpr int kJobStart = 70;
constexpr int kJobWidth = 20;
// The four account parts take 4 x (4 + 1) = 20 cells when shown; without them 11 go to the item
// key and 9 to the description.
constexpr int kItemRoom = 11;
constexpr int kDescriptionRoom = 9;

// cover_cells is the part of the length not shown at rest: the item key of 18 with 11 covered
// shows 7.
struct BuiltIn {
  int row_offset, column, length, type, cover_column, cover_cells;
};

// Fields 1-17 as the line starts out; the level fields 8-12 are laid out
// anew from the levels.
constexpr BuiltIn kBuiltIn[kLineFields] = {
    {5, 1, 18, 3, 8, 11}, {5, 9, 30, 3, 11, 28}, {5, 12, 5, 3, 0, 0}, {5, 18, 10, 3, 25, 3},
    {5, 26, 2, 5, 0, 0},  {5, 29, 2, 3, 0, 0},   {5, 32, 2, 3, 0, 0}, {5, 1, 6, 3, 0, 0},
    {5, 1, 4, 3, 0, 0},   {5, 1, 4, 3, 0, 0},    {5, 1, 4, 3, 0, 0},  {5, 1, 2, 3, 0, 0},
    {5, 1, 1, 3, 0, 0},   {5, 1, 4, 6, 0, 0},    {5, 1, 4, 3, 0, 0},  {5, 1, 4, 6, 0, 0},
    {5, 1, 4, 3, 0, 0},
};

// The grid line drawing characters of code page 437.
struct GridRule {
  char fill, junction, date_mark, account_mark;
};

void MoveColumns(DuraentState& s, int from, int to, int by) {
  for (int n = from; n <= to; ++n) {
    LineField& d = s.Fields[static_cast<size_t>(n)];
    d.column += by;
    // 0 means the field covers nothing and must stay 0, as the editor tests for it.
    if (d.cover_column != 0) d.cover_column += by;
  }
}

// Levels without a length are skipped, so field and level numbers can differ: with lengths 6, 0,
// 4, field 8 holds level 1 from position 70 and field 9 holds level 3 from 76.
void LayOutLevelFields(DuraentState& s) {
  int f = kFirstLevelField;
  int used = 0;
  for (int level = 1; level <= 5; ++level) {
    const int length = s.LevelLength[static_cast<size_t>(level)];
    if (length < 1) continue;
    LineField& d = s.Fields[static_cast<size_t>(f)];
    const LineField& before = s.Fields[static_cast<size_t>(f - 1)];
    d.column = before.column + before.length + 1;
    d.length = length;
    d.start = kJobStart + used;
    d.level = level;
    used += length;
    ++f;
  }
  // The first field left over takes the rest of the 20 job characters, 10 from position 80 when 6
  // and 4 are used; those after it get length 0.
  for (int n = f; n <= kLastLevelField; ++n) {
    LineField& d = s.Fields[static_cast<size_t>(n)];
    d = LineField{};
    d.row_offset = 1;
    d.column = 1;
    d.type = kTextFieldType;
    d.hidden = kHidden;
    d.start = kJobStart + used;
    d.length = n == f ? kJobWidth - used : 0;
  }
}

void WidenLineFields(DuraentState& s) {
  if (s.AccountsOn) return;
  for (int n = kWipFirstPart; n <= kPurchaseSecondPart; ++n) s.Fields[static_cast<size_t>(n)].hidden = kHidden;
  s.FieldCount = kTypeField;
  LineField& item = s.Fields[1];
  // 11 - 11 = 0 covered cells show the whole key; below, the description goes from 2 shown cells
  // to 11. The type field is left for LayOutColumns to place.
  item.cover_cells -= kItemRoom;
  item.cover_column = 0;
  MoveColumns(s, 2, kLastLevelField, kItemRoom);
  LineField& description = s.Fields[2];
  description.cover_cells -= kDescriptionRoom;
  description.cover_column += kDescriptionRoom;
  MoveColumns(s, 3, kLastLevelField, kDescriptionRoom);
}

void LayOutColumns(DuraentState& s) {
  int last_level = kFirstLevelField;
  for (int n = kFirstLevelField; n <= kLastLevelField; ++n)
    if (!s.Fields[static_cast<size_t>(n)].IsHidden()) last_level = n;
  for (int n = kTypeField; n <= s.FieldCount; ++n) {
    const LineField& before = s.Fields[static_cast<size_t>(n == kTypeField ? last_level : n - 1)];
    LineField& d = s.Fields[static_cast<size_t>(n)];
    d.column = before.column + before.ShownWidth() + 1;
    if (d.cover_cells != 0) d.cover_column = d.column + d.ShownWidth();
  }
}

void CentreLine(DuraentState& s) {
  int total = 0;
  for (int n = 1; n <= s.FieldCount; ++n) {
    const LineField& d = s.Fields[static_cast<size_t>(n)];
    if (!d.IsHidden()) total += d.ShownWidth() + 1;
  }
  // Each visible field counted its width and one gap: a total of 68 gives a margin of 6. A line
  // too wide for a margin stays at column 1.
  const int margin = (80 - total) / 2;
  if (margin < 1) return;
  s.Margin = margin;
  MoveColumns(s, 1, s.FieldCount, margin);
}

std::string GridLine(const DuraentState& s, const GridRule& rule) {
  std::string line(static_cast<size_t>(s.Margin), rule.fill);
  for (int n = 1; n < s.FieldCount; ++n) {
    const LineField& d = s.Fields[static_cast<size_t>(n)];
    if (d.IsHidden()) continue;
    // Field 5 gets the date mark by its own type and field 6 by that of the field before; field 7
    // closes the date with an ordinary junction.
    const bool date_part = d.type == kDateFieldType || s.Fields[static_cast<size_t>(n - 1)].type == kDateFieldType;
    if (date_part) {
      line += std::string(2, rule.fill) + rule.date_mark;
    } else if (d.type == kAccountFieldType) {
      line += std::string(4, rule.fill) + rule.account_mark;
    } else {
      line += std::string(static_cast<size_t>(d.ShownWidth()), rule.fill) + rule.junction;
    }
  }
  return rt::Fit(line + std::string(80, rule.fill), 80);
}

void BuildHeadingLine(DuraentState& s) {
  // The fixed piece for fields 3 to 7 is 23 cells, matching their widths and gaps: 6 + 8 + 3 x 3.
  std::string pieces = rt::Fit(" ITEM KEY          ", s.Fields[1].ShownWidth()) + " " +
                       rt::Fit("DESCRIPTION                ", s.Fields[2].ShownWidth()) + " " +
                       "LOC   UNITS    DATE    ";
  for (int level = 1; level <= 5; ++level) {
    const int length = s.LevelLength[static_cast<size_t>(level)];
    if (length < 1) continue;
    pieces += rt::Fit(s.LevelShortCaption[static_cast<size_t>(level)] + std::string(20, ' '), length) + " ";
  }
  pieces += "TYPE ";
  if (s.AccountsOn) pieces += "  WIP ACCT  PRCH ACCT";
  s.DetailHeading = rt::Fit(std::string(static_cast<size_t>(s.Fields[1].column - 1), ' ') + pieces, 80);
}

}  // namespace

std::string BlankLine() { return std::string(records::InventoryTransaction::kLineLength, ' '); }

void ReadLineFieldTable(DuraentState& s) {
  int start = 1;
  for (int n = 1; n <= kLineFields; ++n) {
    const BuiltIn& b = kBuiltIn[n - 1];
    LineField& d = s.Fields[static_cast<size_t>(n)];
    d = LineField{b.row_offset, b.column, b.length, b.type, b.cover_column, b.cover_cells, start, 0, 0};
    // Starts add up in table order, 1, 19, 49, 54, 64; the last is the month and must agree with
    // kDateStart.
    start += b.length;
  }
  s.FieldCount = kLineFields;
  s.Margin = 0;
}

void LayOutLine(DuraentState& s) {
  // Each step builds on the columns left by the one before; the grid needs the final margin and
  // the heading the final column of field 1.
  LayOutLevelFields(s);
  WidenLineFields(s);
  LayOutColumns(s);
  CentreLine(s);
  s.DetailGridTop = GridLine(s, {'\xC4', '\xC2', '\xC4', '\xC4'});
  s.DetailGridMiddle = GridLine(s, {' ', '\xB3', '/', '-'});
  s.DetailGridBottom = GridLine(s, {'\xC4', '\xC1', '\xC4', '\xC4'});
  BuildHeadingLine(s);
}

std::string FieldText(const DuraentState& s, const std::string& line_text, int field) {
  const LineField& d = s.Fields[static_cast<size_t>(field)];
  // Capping the offset at the line's size yields blanks for a line that is too short, where substr
  // would throw.
  return rt::Fit(std::string_view(line_text).substr(std::min(line_text.size(), static_cast<size_t>(d.start - 1))),
                 d.length);
}

void SetFieldText(DuraentState& s, std::string& line_text, int field, const std::string& text) {
  const LineField& d = s.Fields[static_cast<size_t>(field)];
  // Padding first keeps replace in range; replacing exactly the field's length keeps later fields
  // in place.
  if (line_text.size() < static_cast<size_t>(d.start - 1 + d.length)) line_text.resize(static_cast<size_t>(d.start - 1 + d.length), ' ');
  line_text.replace(static_cast<size_t>(d.start - 1), static_cast<size_t>(d.length), rt::Fit(text, d.length));
}

}  // namespace inventory
