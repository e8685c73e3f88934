#include "frame/entry_field_tables.h"

#include <algorithm>
#include <string>

#include "runtime/text.h"

namespace frame {
namespace {

struct BuiltInField {
  const char* label;
  float row, label_col, length, type;
  int16_t key_no;
  float flag_b, flag_c;
};

// Box-drawing characters of code page 437.
constexpr char kRule = '\xC4';      // ─
constexpr char kRuleDown = '\xC2';  // ┬
constexpr char kRuleUp = '\xC1';    // ┴
constexpr char kBar = '\xB3';       // │

// Screen 1, fields 2-44.
const BuiltInField kHeaderFields[] = {
    {"          ", 6, 2, 20, 3, 0, 0, 1},
    {"          ", 7, 2, 0, 3, -1, 0, 1},
    {"          ", 8, 2, 0, 3, -1, 0, 1},
    {"          ", 9, 2, 0, 3, -1, 0, 1},
    {"          ", 10, 2, 0, 3, -1, 0, 1},
    {"KEY    ", 6, 42, 5, 3, -1, 0, 1},
    {"NAME   ", 7, 42, 30, 3, -1, 0, 1},
    {"ADDR 1 ", 8, 42, 30, 3, -1, 0, 0},
    {"     2 ", 9, 42, 30, 3, -1, 0, 0},
    {"     3 ", 10, 42, 30, 3, -1, 0, 0},
    {"CITY   ", 11, 42, 15, 3, -1, 0, 0},
    {"", 11, 74, 2, 3, -1, 1, 0},
    {"ZIP    ", 12, 42, 9, 3, -1, 0, 0},
    {"", 12, 74, 3, 3, -1, 1, 0},
    {"ATTN.  ", 13, 42, 30, 3, -1, 0, 0},
    {"TRANS    ", 15, 2, 5, 3, 1, 0, 0},
    {"STATUS   ", 16, 2, 2, 3, -1, 0, 0},
    {"INV  DATE", 17, 2, 2, 5, -1, 0, 0},
    {"", 17, 14, 2, 3, -1, 1, 0},
    {"", 17, 17, 2, 3, -1, 1, 0},
    {"AGE  DATE", 18, 2, 2, 5, -1, 0, 0},
    {"", 18, 14, 2, 3, -1, 1, 0},
    {"", 18, 17, 2, 3, -1, 1, 0},
    {"FROM DATE", 19, 2, 2, 5, -1, 0, 0},
    {"", 19, 14, 2, 3, -1, 1, 0},
    {"", 19, 17, 2, 3, -1, 1, 0},
    {"THRU DATE", 20, 2, 2, 5, -1, 0, 0},
    {"", 20, 14, 2, 3, -1, 1, 0},
    {"", 20, 17, 2, 3, -1, 1, 0},
    {"CONT DATE", 21, 2, 2, 5, -1, 0, 0},
    {"", 21, 14, 2, 3, -1, 1, 0},
    {"", 21, 17, 2, 3, -1, 1, 0},
    {"CONT NO. ", 15, 23, 15, 3, -1, 0, 0},
    {"BUYER    ", 16, 23, 15, 3, -1, 0, 0},
    {"CUST P.O.", 17, 23, 15, 3, -1, 0, 0},
    {"TERMS    ", 19, 23, 1, 3, -1, 0, 1},
    {"FOB      ", 20, 23, 1, 3, -1, 0, 1},
    {"SHIP-VIA ", 21, 23, 1, 3, -1, 0, 1},
    {"BILL FORMAT", 15, 51, 2, 3, -1, 0, 1},
    {"TERRITORY  ", 17, 51, 5, 3, -1, 0, 1},
    {"SALESPERSON", 18, 51, 5, 3, -1, 0, 1},
    {"COMMENT    ", 19, 51, 2, 3, -1, 0, 1},
    {"CLASS      ", 20, 51, 5, 3, -1, 0, 1},
};

// Screen 3, fields 1-14: length, type, extra A, extra B.
struct DetailColumn {
  float length, type, extra_a, extra_b;
};
const DetailColumn kDetailColumns[] = {
    {6, 3, 0, 0}, {4, 3, 0, 0}, {4, 3, 0, 0}, {4, 3, 0, 0}, {2, 3, 0, 0},
    {2, 5, 0, 0}, {2, 3, 0, 0}, {2, 3, 0, 0}, {1, 3, 0, 0}, {30, 3, 9, 21},
    {6, 3, 0, 0}, {6, 3, 0, 0}, {10, 4, 0, 0}, {10, 4, 0, 0},
};

const char* const kActionText[] = {" Add ", " Change ", " Delete ", " Inquire ",
                                   " First ", " Last ", " Next ", " Prior "};
const float kActionColumn[] = {12, 17, 25, 33, 42, 49, 55, 61};
const float kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

void SetField(MivoTail& t, int s, int f, const std::string& label, float row, float label_col,
              float length, float type, int16_t key_no, float flag_b) {
  const int e = FieldIndex(s, f);
  t.FieldLabel[e] = label;
  t.FieldRow[e] = row;
  t.FieldLabelCol[e] = label_col;
  t.FieldLength[e] = length;
  t.FieldType[e] = type;
  t.FieldKeyNo[e] = key_no;
  t.FieldFlagB[e] = flag_b;
}

// Start positions running on by the lengths; value columns from the
// labels (`gap` columns after the label).
void RunStarts(MivoTail& t, int s, int first, int last, float running, float gap) {
  for (int f = first; f <= last; ++f) {
    const int e = FieldIndex(s, f);
    t.FieldStart[e] = running + 1;
    running += t.FieldLength[e];
    t.FieldValueCol[e] = t.FieldLabelCol[e] + static_cast<float>(t.FieldLabel[e].size()) + gap;
  }
}

void BuildHeaderScreen(MivoTail& t) {
  SetField(t, 1, 1, " Add  Change  Delete  Inquire  First  Last  Next  Prior ", 3, 12, 1, 3, -1, 0);
  t.FieldValueCol[FieldIndex(1, 1)] = 71;
  t.FieldStart[FieldIndex(1, 1)] = 1;
  int f = 2;
  for (const BuiltInField& b : kHeaderFields) {
    SetField(t, 1, f, b.label, b.row, b.label_col, b.length, b.type, b.key_no, b.flag_b);
    t.FieldFlagC[FieldIndex(1, f)] = b.flag_c;
    ++f;
  }
  RunStarts(t, 1, 2, 44, 1, 2);
  const float groups[] = {2, 7, 17, 34, 40};
  for (int g = 1; g <= 5; ++g) t.FieldGroupStart[6 + g] = groups[g - 1];
}

void BuildBillingScreen(MivoTail& t) {
  for (int r = 6; r <= 22; ++r) {
    SetField(t, 2, 2 * r - 11, std::string(12, ' '), r, 2, 11, 4, -1, 0);
    t.FieldExtraA[FieldIndex(2, 2 * r - 11)] = 21;
    t.FieldExtraB[FieldIndex(2, 2 * r - 11)] = 4;
    SetField(t, 2, 2 * r - 10, "", r, 22, 11, 4, -1, 1);
    t.FieldExtraA[FieldIndex(2, 2 * r - 10)] = 29;
    t.FieldExtraB[FieldIndex(2, 2 * r - 10)] = 4;
  }
  for (int f = 35; f <= 48; ++f) SetField(t, 2, f, "", static_cast<float>(f - 27), 30, 35, 3, -1, 0);
  RunStarts(t, 2, 1, 48, 0, 0);
  t.FieldGroupStart[13] = 1;
  t.FieldGroupStart[14] = 35;
}

void BuildDetailScreen(MivoTail& t) {
  float running = 0;
  for (int f = 1; f <= 14; ++f) {
    const DetailColumn& c = kDetailColumns[f - 1];
    const int e = FieldIndex(3, f);
    SetField(t, 3, f, "", 5, 0, c.length, c.type, 0, 0);
    t.FieldValueCol[e] = 1;
    t.FieldExtraA[e] = c.extra_a;
    t.FieldExtraB[e] = c.extra_b;
    t.FieldStart[e] = running + 1;
    running += c.length;
  }
}

// The fields first..last that no level took: the first gets what is left
// of the 20 characters, the others nothing; all start where the last
// level field ends.
void HideUnusedLevelFields(MivoTail& t, int s, int first, int last, float used) {
  const int before = FieldIndex(s, first - 1);
  const float start = t.FieldStart[before] + t.FieldLength[before];
  for (int f = first; f <= last; ++f) {
    const int e = FieldIndex(s, f);
    t.FieldLength[e] = f == first && used != 0 && used != 20 ? 20 - used : 0;
    t.FieldType[e] = 3;
    t.FieldFlagB[e] = kHiddenField;
    t.FieldStart[e] = start;
  }
}

bool Shown(const MivoTail& t, int e) { return t.FieldFlagB[e] != kHiddenField; }

float ShownWidth(const MivoTail& t, int e) { return t.FieldLength[e] - t.FieldExtraB[e]; }

// Texts are code page 437: one byte a cell.
std::string GridLine(const MivoTail& t, int margin, char fill, char junction, char date_mark) {
  std::string line(static_cast<size_t>(margin), fill);
  bool after_month = false;
  for (int f = 1; f <= 13; ++f) {
    const int e = FieldIndex(3, f);
    if (!Shown(t, e)) continue;
    if (t.FieldType[e] == 5 || after_month) {
      line += std::string(2, fill) + date_mark;
      after_month = t.FieldType[e] == 5;
    } else {
      line += std::string(static_cast<size_t>(std::max<float>(ShownWidth(t, e), 0)), fill) + junction;
    }
  }
  line.resize(80, fill);
  return line;
}

}  // namespace

void BuildEntryScreenTables(MivoTail& t) {
  for (int i = 1; i <= 8; ++i) {
    t.ActionText[i] = kActionText[i - 1];
    t.ActionColumn[i] = kActionColumn[i - 1];
  }
  t.ActionCount = 8;
  t.ActionIndex = 1;
  t.KeyHelpLine1 = "<F1>=Process, <F2>=Clear Screen, <Alt-2>=Line Items, <Esc>=Return to Menu";
  t.KeyHelpLine2 = "<Alt-1>=Header Screen, <Alt-3>=Detail Screen, <PgUp>,<PgDn>,<Home>,<End>";
  t.KeyHelpLine3 = "<Alt-1>=Header Screen, <Alt-2>=Line Item Screen";
  const float first[] = {2, 1, 1}, last[] = {44, 48, 14}, groups[] = {5, 2, 0}, rows[] = {1, 1, 18};
  for (int s = 1; s <= 3; ++s) {
    t.EntryScreenTitle[s] = "A/R -to- J/C INVOICE ENTRY - Screen " + std::to_string(s) + " of 3";
    t.ScreenFirstField[s] = first[s - 1];
    t.ScreenLastField[s] = last[s - 1];
    t.ScreenGroupCount[s] = groups[s - 1];
    t.ScreenRows[s] = rows[s - 1];
    t.ScreenRecordBase[s] = -1;
  }
  t.ScreenPage[3] = 1;
  t.ScreenPageCount[3] = 1;
  BuildHeaderScreen(t);
  BuildBillingScreen(t);
  BuildDetailScreen(t);
  for (int m = 1; m <= 12; ++m) t.DaysBeforeMonth[m] = kDaysBeforeMonth[m - 1];
}

void FitHeaderJobFields(MivoTail& t) {
  const float start2 = t.FieldStart[FieldIndex(1, 2)];
  int f = 2;
  float used = 0;
  for (int i = 1; i <= 5; ++i) {
    if (t.LevelLength[i] < 1) continue;
    const int e = FieldIndex(1, f);
    t.FieldLabel[e] = rt::Fit(t.LevelShortCaption[i], 10);
    t.FieldLength[e] = t.LevelLength[i];
    t.FieldFlagC[e] = static_cast<float>(i);
    t.FieldStart[e] = start2 + used;
    ++f;
    used += t.LevelLength[i];
  }
  if (f <= 6) {
    const int before = FieldIndex(1, f - 1);
    HideUnusedLevelFields(t, 1, f, 6, used);
    bool moved = false;
    for (int h = f; h <= 6; ++h) {
      const int e = FieldIndex(1, h);
      t.FieldLabel[e] = "";
      t.FieldRow[e] = 5;
      t.FieldLabelCol[e] = t.FieldLabelCol[before];
      t.FieldValueCol[e] = 79 - t.FieldLength[e];
      t.FieldFlagC[e] = 0;
      for (int g = 7; g <= 11 && !moved; ++g) {
        if (t.FieldGroupStart[g] == static_cast<float>(h)) {
          t.FieldGroupStart[g] = static_cast<float>(f - 1);
          moved = true;
        }
      }
    }
  }
  // The levels below the billing level are not entered on the header.
  int hidden = 0;
  f = t.BillingLevel + 2;
  for (int i = t.BillingLevel + 1; i <= 4; ++i) {
    if (t.LevelLength[i] < 1) continue;
    const int e = FieldIndex(1, f);
    t.FieldLabel[e] = "";
    t.FieldRow[e] = 5;
    t.FieldLabelCol[e] = 1;
    t.FieldValueCol[e] = 1;
    t.FieldFlagB[e] = kHiddenField;
    t.FieldFlagC[e] = 0;
    ++f;
    ++hidden;
  }
  if (hidden > 0 && t.LevelLength[5] > 0) {
    int levels_2_to_4 = 0;
    for (int i = 2; i <= 4; ++i) levels_2_to_4 += t.LevelLength[i] > 0 ? 1 : 0;
    t.FieldRow[FieldIndex(1, 3 + levels_2_to_4)] = t.FieldRow[FieldIndex(1, t.BillingLevel + 1)] + 1;
  }
}

void FitDetailColumns(MivoTail& t) {
  int f = 1;
  float used = 0;
  for (int i = 1; i <= 5; ++i) {
    if (t.LevelLength[i] < 1) continue;
    const int e = FieldIndex(3, f), before = FieldIndex(3, f - 1);
    t.FieldValueCol[e] = f == 1 ? 1 : t.FieldValueCol[before] + t.FieldLength[before] + 1;
    t.FieldLength[e] = t.LevelLength[i];
    t.FieldStart[e] = 1 + used;
    ++f;
    used += t.LevelLength[i];
  }
  const int last_key = f - 1;
  if (f <= 5) {
    HideUnusedLevelFields(t, 3, f, 5, used);
    for (int h = f; h <= 5; ++h) {
      t.FieldRow[FieldIndex(3, h)] = 1;
      t.FieldValueCol[FieldIndex(3, h)] = 1;
    }
  }
  float w = 0;
  for (int k = 1; k <= 5; ++k)
    if (Shown(t, FieldIndex(3, k))) w += t.FieldLength[FieldIndex(3, k)] + 1;
  const int desc = FieldIndex(3, 10);
  if (w < 24) {
    const float d = 24 - w;
    t.FieldExtraA[desc] = std::min<float>(9 + d, 30);
    t.FieldExtraB[desc] = std::max<float>(21 - d, 0);
  }
  const int n = static_cast<int>(t.FieldExtraA[desc]) - 9;
  const int a = n / 2, b = n - a;
  const std::string heading_tail = "   DATE   T" + std::string(a, ' ') + " DESCRIP " +
                                   std::string(b, ' ') + "  DOC    REF     UNITS     AMOUNT";

  // Each column one after the shown part of the one before.
  float column = 1;
  if (last_key >= 1) {
    const int e = FieldIndex(3, last_key);
    column = t.FieldValueCol[e] + ShownWidth(t, e) + 1;
  }
  for (int k = 6; k <= 14; ++k) {
    const int e = FieldIndex(3, k);
    t.FieldValueCol[e] = column;
    column += ShownWidth(t, e) + 1;
    if (t.FieldExtraB[e] != 0) t.FieldExtraA[e] = t.FieldValueCol[e] + ShownWidth(t, e);
  }
  float total = 0;
  for (int k = 1; k <= 14; ++k)
    if (Shown(t, FieldIndex(3, k))) total += ShownWidth(t, FieldIndex(3, k)) + 1;
  int margin = total < 80 ? static_cast<int>((80 - total) / 2) : 0;
  if (margin >= 1) {
    for (int k = 1; k <= 14; ++k) t.FieldValueCol[FieldIndex(3, k)] += static_cast<float>(margin);
  } else {
    margin = 0;
  }
  t.DetailGridTop = GridLine(t, margin, kRule, kRuleDown, kRule);
  t.DetailGridMiddle = GridLine(t, margin, ' ', kBar, '/');
  t.DetailGridBottom = GridLine(t, margin, kRule, kRuleUp, kRule);

  std::string heading(static_cast<size_t>(t.FieldValueCol[FieldIndex(3, 1)] - 1), ' ');
  for (int i = 1; i <= 5; ++i)
    if (t.LevelLength[i] > 0) heading += rt::Fit(t.LevelShortCaption[i], t.LevelLength[i]) + " ";
  t.DetailHeading[3] = rt::Fit(heading + heading_tail, 80);
}

}  // namespace frame
