// The engine's table, its values and every routine that only shows things.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "frame/common_functions.h"
#include "records/record_fields.h"
#include "runtime/text.h"
#include "runtime/rt.h"
#include "screenlib/number_format.h"
#include "screenlib/screen_engine.h"
#include "screenlib/screen_engine_tables.h"

namespace screen {
namespace {

constexpr int kLastColumn = 80;
const char kKeyMarkLeft = '\x10';   // ►
const char kKeyMarkRight = '\x11';  // ◄

}  // namespace

// Blanks are skipped even between digits, so "1 234" reads 1234 and "- 5" reads -5. A sign counts
// only before the first digit or point; any later one ends the number, as any other character
// does, so "12-3" reads 12. strtod stops at a second point: "1.2.3" gives 1.2.
double TextValue(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  const char c = text[i];
  if (!(c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9'))) return 0;
  std::string number;
  for (; i < text.size(); ++i) {
    const char d = text[i];
    if ((d >= '0' && d <= '9') || d == '.' || ((d == '-' || d == '+') && number.empty())) {
      number += d;
    } else if (d != ' ') {
      break;
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

ScreenEngine::ScreenEngine(frame::Frame& frame, ScreenProgram& p) : f(frame), program(p) {
  // Fields are numbered from 1. The unused element 0 must exist from the start, because FieldCount
  // is the size less one and would otherwise be -1 for a screen without a table.
  for (auto& v : fields_) v.resize(1);
  KeptKeyText = std::string(frame::kKeyWidth, ' ');
}

void ScreenEngine::SetProgramIdentity(const std::string& name) {
  program_name = rt::Fit(name, 8);
  ZoomKey = std::string(1, static_cast<char>(233));
}

// The action field is one character long and takes position 1 of the screen text. `current` must
// be the number of an item, counted from 1, as it indexes `actions` directly. Calling this again
// drops the entry fields of screen 1, so its table has to be read afterwards.
void ScreenEngine::SetupActionBar(int row, int column, int value_column, const std::string& bar,
                                  std::vector<ActionItem> items, int current) {
  FieldDefinition action;
  action.label = bar;
  action.row = row;
  action.column = column;
  action.length = 1;
  action.type = kTextField;
  action.start = 1;
  action.value_column = value_column;
  fields_[1].resize(1);
  fields_[1].push_back(action);
  actions.assign(1, ActionItem{});
  for (auto& item : items) actions.push_back(std::move(item));
  current_action = current;
  previous_action = current;
  const std::string& chosen = actions[static_cast<size_t>(current)].text;
  chosen_letter_ = chosen.size() > 1 ? chosen[1] : ' ';
}

// Replaces a screen's entry fields and groups. The resize keeps element 0 and, on screen 1, the
// action field, so reading a table again does not pile up fields.
void ScreenEngine::ReadFieldDefinition(int s, const ScreenTable& table) {
  fields_[s].resize(static_cast<size_t>(FirstEntryField(s)));
  // The action letter already fills the first character of screen 1, so there an entry field of
  // length 8 starts at 2 and the next one at 10. On the other screens the first field starts at 1.
  int sum = s == 1 ? 1 : 0;
  for (const FieldDefinition& entry : table.fields) {
    FieldDefinition d = entry;
    if (!table.placed) {
      d.start = sum + 1;
      sum += d.length;
      const int label_length = static_cast<int>(d.label.size());
      // On screen 1 three columns separate label and value: a three-character label at column 5
      // puts the value at 11, and at 8 on the other screens.
      d.value_column = s == 1 ? d.column + label_length + 3 : d.column + label_length;
    }
    fields_[s].push_back(d);
  }
  groups_[s].clear();
  const int count = std::abs(table.group_count);
  for (int g = 0; g < count && g < static_cast<int>(table.groups.size()); ++g)
    groups_[s].push_back(table.groups[static_cast<size_t>(g)]);
  // This must follow the loop above, since FieldCount is right only once the fields are in. It
  // also empties all values of the screen.
  values_->Prepare(s, FieldCount(s), table.text_width);
}

void ScreenTexts::Prepare(int s, int fields, int width) {
  const size_t i = static_cast<size_t>(s);
  text_[i] = std::string(static_cast<size_t>(width), ' ');
  // One element more than there are fields, so that field numbers from 1 index directly.
  strings_[i].assign(static_cast<size_t>(fields) + 1, "");
  numbers_[i].assign(static_cast<size_t>(fields) + 1, 0);
}

// Only the address is kept, so `values` must live as long as the engine uses it. Tables loaded
// earlier have prepared the former values, not these.
void ScreenEngine::UseFieldValues(FieldValues& values) { values_ = &values; }

void ScreenEngine::LoadFieldTables(const FieldTableSource& source) {
  for (int s = 1; s <= kScreenCount; ++s) ReadFieldDefinition(s, source.Table(s));
}

std::string ScreenEngine::FieldText(int s, int n) const {
  const FieldDefinition& d = fields_[s][n];
  return records::GetText(Text(s), d.start, d.length);
}

// Changes the characters in the screen text only; FieldString and FieldNumber keep their contents
// until LoadFieldValues reads them anew.
void ScreenEngine::SetFieldText(int s, int n, const std::string& value) {
  const FieldDefinition& d = fields_[s][n];
  records::PutText(Text(s), d.start, d.length, value);
}

void ScreenEngine::FormatFieldForDisplay(int s, int n) {
  const FieldDefinition& d = fields_[s][n];
  if (d.type == kTextField || d.type == kDateField || d.type == kAccountField) {
    const std::string& value = FieldString(s, n);
    // The replaced and the inserted parts have the same length, so the fields behind do not shift.
    // A value shorter than the field overwrites only its own characters and leaves the rest as it
    // stands.
    Text(s).replace(static_cast<size_t>(d.start - 1),
                    std::min(value.size(), static_cast<size_t>(d.length)),
                    value.substr(0, static_cast<size_t>(d.length)));
    return;
  }
  // The replace at the end covers only the new digits, so the old ones have to go first: otherwise
  // 5 over 1234 would show as 5234.
  SetFieldText(s, n, "");
  // A reference, so the rounding changes the stored value too, not just what is shown.
  double& number = FieldNumber(s, n);
  number = frame::RoundAmount(number, 100);
  // Zero needs its own branch: DoubleToString puts a blank before it, which the test for a
  // positive number below would not remove.
  if (std::fabs(number) < 0.001) {
    Text(s)[static_cast<size_t>(d.start - 1)] = '0';
    return;
  }
  std::string shown = DoubleToString(number);
  // Positive numbers lose their blank sign place and start at the field's first character;
  // negative ones keep the minus there. What is too long is cut on the right: 12345.67 in a field
  // of 6 shows as "12345.".
  if (number > 0) shown.erase(0, 1);
  shown.resize(std::min(shown.size(), static_cast<size_t>(d.length)));
  Text(s).replace(static_cast<size_t>(d.start - 1), shown.size(), shown);
}

// The reverse of FormatFieldForDisplay, for every screen and with the action field included.
// Number fields go through TextValue, so a blank field becomes 0.
void ScreenEngine::LoadFieldValues() {
  for (int s = 1; s <= kScreenCount; ++s) {
    for (int n = 1; n <= FieldCount(s); ++n) {
      const int type = fields_[s][n].type;
      if (type == kTextField || type == kDateField || type == kAccountField) {
        FieldString(s, n) = FieldText(s, n);
      } else {
        FieldNumber(s, n) = screen::TextValue(FieldText(s, n));
      }
    }
  }
}

// From column 78 at most three characters are printed. A start outside columns 1 to 80 prints
// nothing at all.
void ScreenEngine::PrintClipped(int row, int column, const std::string& text) {
  if (column > kLastColumn || column < 1) return;
  RtPrintAt(row, column, text.substr(0, static_cast<size_t>(kLastColumn - column + 1)));
}

// Only stores the pair in the frame; ShowValue calls UseChosenColours after it to put the pair to
// use.
void ScreenEngine::SetChosen(ValuePair pair) {
  if (pair == ValuePair::kNormal) {
    f.ChosenColourA = f.common.NormalBackground;
    f.ChosenColourB = f.common.NormalForeground;
  } else {
    f.ChosenColourA = f.common.NormalForeground;
    f.ChosenColourB = f.common.NormalBackground;
  }
}

void ScreenEngine::ShowAllFields(int s) {
  // ShowValue draws from the current screen, so `screen` is switched for the loop and put back
  // after it.
  const int keep = screen;
  screen = s;
  for (int n = FirstEntryField(s); n <= FieldCount(s); ++n) ShowValue(n, ValuePair::kNormal, false);
  screen = keep;
}

// Finds the field whose label also serves field n: if 6 and 7 share the label of 5, all three give
// 5. It stops at field 1 at the latest.
int ScreenEngine::LabelHead(int n) const {
  while (n > 1 && fields_[screen][n].shares_label == 1) --n;
  return n;
}

// On screen 1 the label is printed again along with the value, in the colours the caller has set,
// so HighlightField and UnhighlightField choose colours before calling this. The value then gets
// its own pair in ShowValue.
void ScreenEngine::ShowField(int n, ValuePair pair, bool full) {
  if (screen == 1) {
    const FieldDefinition& head = fields_[1][LabelHead(n)];
    // The same word that SetChosen would store as ChosenColourA for this pair. A label with its
    // own colour uses it only where this word is 0.
    const int first_word = pair == ValuePair::kNormal ? f.common.NormalBackground
                                                      : f.common.NormalForeground;
    if (head.label_colour != 0 && first_word == 0) {
      f.ChosenColourA = f.common.AltForegroundD;
      f.ChosenColourB = f.common.NormalForeground;
      f.UseChosenColours();
    }
    PrintClipped(head.row, head.column, head.label);
  }
  ShowFieldText(n, pair, full);
}

void ScreenEngine::ShowFieldText(int n, ValuePair pair, bool full) { ShowValue(n, pair, full); }

void ScreenEngine::ShowValue(int n, ValuePair pair, bool full) {
  const FieldDefinition& d = fields_[screen][n];
  // The short form leaves out the last cover_cells characters: a field of 10 with 2 covered cells
  // prints 8, so whatever else stands in those cells remains.
  const int shown = full ? d.length : d.length - d.cover_cells;
  SetChosen(pair);
  f.UseChosenColours();
  PrintClipped(d.row, d.value_column, records::GetText(Text(screen), d.start, shown));
}

// The cursor goes to the first character of the value, whatever `position` says; PlaceFieldCursor
// is the one that follows `position`.
void ScreenEngine::HighlightField(bool full) {
  f.UseHighlightColours();
  ShowField(field, ValuePair::kReverse, full);
  const FieldDefinition& d = fields_[screen][field];
  RtPlaceCursor(d.row, d.value_column, 1, static_cast<int>(f.common.CursorStartLine),
                static_cast<int>(f.common.CursorStopLine));
  RtTextColours(f.common.NormalForeground, f.common.NormalBackground);
}

void ScreenEngine::UnhighlightField() {
  // FieldLeft is 0 before a field has been left, and may also exceed the count of a screen with
  // fewer fields. Both cases draw nothing.
  if (FieldLeft < 1 || FieldLeft > FieldCount(screen)) return;
  f.UseReverseColours();
  ShowField(FieldLeft, ValuePair::kNormal, false);
}

// Clears everything after the first character, on the display and in the screen text alike so that
// the two agree. The first character stays, and a field of one character is left alone.
void ScreenEngine::BlankField() {
  const FieldDefinition& d = fields_[screen][field];
  if (d.length <= 1) return;
  const std::string blanks(static_cast<size_t>(d.length - 1), ' ');
  PrintClipped(d.row, d.value_column + 1, blanks);
  records::PutText(Text(screen), d.start + 1, d.length - 1, blanks);
}

void ScreenEngine::PlaceFieldCursor() {
  const FieldDefinition& d = fields_[screen][field];
  RtTextColours(f.common.NormalForeground, f.common.NormalBackground);
  // Position 1 is the value column itself, so position 3 of a value at column 20 puts the cursor
  // at 22.
  RtPlaceCursor(d.row, d.value_column + position - 1, 1,
                static_cast<int>(f.common.CursorStartLine),
                static_cast<int>(f.common.CursorStopLine));
}

void ScreenEngine::ShowPromptLines() {
  f.UseHighlightColours();
  RtPrintAt(24, 1, std::string(79, '\xC4'));
  f.UseReverseColours();
  RtPrintAt(25, 1, std::string(79, ' '));
  // The help belongs to the screen on which the entry pass began, which need not be the current
  // one.
  const std::string& help = key_help[pass_screen];
  PrintClipped(25, 1, std::string(static_cast<size_t>(frame::CentreOffset(80, help)), ' ') + help);
}

// Has to run before the full display of the field overwrites these cells. There is one set only,
// so RestoreMarkerCells must come, with FieldLeft naming the same field on the same screen, before
// the next save. Clearing first keeps cells of an earlier field from being put back for this one.
void ScreenEngine::SaveMarkerCells() {
  saved_cells_.clear();
  const FieldDefinition& d = fields_[screen][field];
  if (d.cover_column == 0) return;
  for (int c = d.cover_column; c < d.cover_column + d.cover_cells; ++c)
    saved_cells_.emplace_back(RtScreenFn(d.row, c, 0), RtScreenFn(d.row, c, 1));
}

// Each covered cell comes back with the character and the colour it had.
void ScreenEngine::RestoreMarkerCells() {
  if (FieldLeft < 1 || FieldLeft > FieldCount(screen)) return;
  const FieldDefinition& d = fields_[screen][FieldLeft];
  if (d.cover_column == 0) return;
  for (size_t i = 0; i < saved_cells_.size(); ++i) {
    const int attribute = saved_cells_[i].second;
    // The low four bits are the character's colour, the bits above them the background: 0x1F gives
    // 15 on 1.
    RtSetColours(attribute & 0x0F, attribute >> 4);
    PrintClipped(d.row, d.cover_column + static_cast<int>(i),
                 std::string(1, static_cast<char>(saved_cells_[i].first)));
  }
  // With the cells gone, a second call puts nothing back.
  saved_cells_.clear();
}

// The marks go into the same cells beside the label that PaintFromTable uses. The current key is
// drawn after the kept one, so its colour wins where both name the same field. Marks of other key
// fields are not touched.
void ScreenEngine::MarkKeyFields() {
  for (int n = 2; n <= FieldCount(screen); ++n) {
    const FieldDefinition& d = fields_[screen][n];
    if (d.key_number == kNoKey) continue;
    const int right = d.column + static_cast<int>(d.label.size());
    if (d.key_number == KeptKeyNumber) {
      RtTextColours(f.common.NormalForeground, f.common.NormalBackground);
      PrintClipped(d.row, d.column - 1, std::string(1, kKeyMarkLeft));
      PrintClipped(d.row, right, std::string(1, kKeyMarkRight));
    }
    if (d.key_number == f.KeyNumber) {
      RtTextColours(f.common.AltForegroundC, f.common.NormalBackground);
      PrintClipped(d.row, d.column - 1, std::string(1, kKeyMarkLeft));
      PrintClipped(d.row, right, std::string(1, kKeyMarkRight));
    }
  }
}

// The bar belongs to screen 1: on the other screens only the chosen letter
// changes, so that no item is drawn over their grids.
void ScreenEngine::ShowActionBar() {
  // Element 0 of `actions` is a filler, so fewer than two elements means that there are no items.
  if (actions.size() < 2 || FieldCount(1) < 1) return;
  const ActionItem& current = actions[static_cast<size_t>(current_action)];
  if (current.text.size() > 1) Text(1)[0] = current.text[1];
  if (screen != 1) return;
  const int row = fields_[1][1].row;
  f.UseReverseColours();
  // The former item is drawn plain first and the current one after it; when both are the same
  // item, it therefore ends highlighted.
  PrintClipped(row, actions[static_cast<size_t>(previous_action)].column,
               actions[static_cast<size_t>(previous_action)].text);
  f.UseHighlightColours();
  PrintClipped(row, current.column, current.text);
  f.UseReverseColours();
}

// Draws the boxes before the labels, because blanking a box's inside would wipe out labels already
// there. The first field of a group sets the box width for the whole group.
void ScreenEngine::PaintFromTable() {
  f.UseReverseColours();
  for (int g = 1; g <= GroupCount(screen); ++g) {
    const FieldDefinition& first = fields_[screen][Group(screen, g).first];
    const FieldDefinition& last = fields_[screen][Group(screen, g).last];
    f.BoxTop = static_cast<float>(first.row - 1);
    f.BoxLeft = static_cast<float>(first.column - 2);
    f.BoxWidth = static_cast<float>(first.label.size() + 4);
    // The box starts one row above the first field and ends one below the last: fields on rows 5
    // to 8 give top 4 and height 6, and the loop below blanks rows 5 to 8.
    f.BoxHeight = static_cast<float>(last.row - (first.row - 1) + 2);
    f.DrawBox();
    const int top = first.row - 1, left = first.column - 2;
    const int width = static_cast<int>(first.label.size()) + 4;
    for (int r = top + 1; r <= top + static_cast<int>(f.BoxHeight) - 2; ++r)
      PrintClipped(r, left + 1, std::string(static_cast<size_t>(width - 2), ' '));
  }
  for (int n = 1; n <= FieldCount(screen); ++n) {
    const FieldDefinition& d = fields_[screen][n];
    if (d.shares_label == 1) {
      f.UseNormalColours();
    } else {
      f.UseReverseColours();
    }
    // A label gets a blank or a key mark on either side, which fills the inner width of its box.
    // An empty label without a key prints nothing.
    std::string lead = d.label.empty() ? "" : " ";
    std::string trail = lead;
    if (d.key_number != kNoKey) {
      lead = std::string(1, kKeyMarkLeft);
      trail = std::string(1, kKeyMarkRight);
    }
    PrintClipped(d.row, d.column - 1, lead + d.label + trail);
    // Each slash goes into the cell before the second and the third part's value. Those parts are
    // then skipped, so that no label or mark of theirs is drawn.
    if (d.type == kDateField && n + 2 <= FieldCount(screen)) {
      f.UseHighlightColours();
      PrintClipped(d.row, fields_[screen][n + 1].value_column - 1, "/");
      PrintClipped(d.row, fields_[screen][n + 2].value_column - 1, "/");
      n += 2;
    }
  }
  if (screen == 1) {
    // The label of field 1 has just drawn the whole bar, so only the current item still needs its
    // highlight. Item 1 serves as the former item for this one call, and the real number is put
    // back afterwards.
    const int keep = previous_action;
    previous_action = 1;
    ShowActionBar();
    previous_action = keep;
  }
}

// The values come after the fixed part, which could otherwise be painted over them.
void ScreenEngine::RedrawScreen() {
  program.PaintScreen(*this);
  ShowAllFields(screen);
  ShowPromptLines();
}

}  // namespace screen
