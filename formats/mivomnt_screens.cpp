// MIVOMNT's screens: the built-in field table, the painting of the three
// screens, the field checks and the account look-up of the formula lines.
#include <string>
#include <string_view>

#include "formats/mivomnt.h"
#include "frame/common_functions.h"
#include "recman/status_codes.h"
#include "runtime/cp437.h"
#include "runtime/utf8.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "screenlib/screen_engine_tables.h"

namespace formats {
namespace {

using screen::ScreenTable;

const char* const kRowCaptions[] = {
    "CONTRACT AMOUNT", "% BILLD TO DATE", "INCREMENT FACTR", "RETAINAGE FACTR",
    "BILLED TO DATE ", "RETAIN TO DATE ", "LABOR COSTS    ", "MATERIAL COSTS ",
    "MISC 1   COSTS ", "MISC 2  COSTS  ", "SUB CONT COSTS ", "BURDEN  COSTS  ",
    "LABOR    UNITS ", "MATERIAL UNITS ", "MISC     UNITS ", "OVERHEAD COSTS ",
    "CONSTANT 2     "};

// The box drawings are written here as they look; the screen takes code
// page 437 bytes.
std::string Cp437(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const int byte = rt::DecodeUtf8(utf8, i, cp) ? rt::UnicodeToCp437(cp) : -1;
    out += static_cast<char>(byte < 0 ? '?' : byte);
  }
  return out;
}

bool Allowed(const std::string& set, const std::string& value) {
  return !value.empty() && set.find(value[0]) != std::string::npos;
}

void PrintAt(int row, int column, const std::string& text) {
  screen::ScreenEngine::PrintClipped(row, column, text);
}

}  // namespace

ScreenTable MivomntTable(int s) {
  ScreenTable t;
  t.text_width = s == 1 ? 50 : s == 2 ? 400 : 1200;
  using screen::kDoubleField;
  using screen::kNoKey;
  using screen::kTextField;
  if (s == 1) {
    t.group_count = 2;
    t.groups = {{2, 3}, {4, 6}};
    t.fields = {
        screen::TableEntry("BILLING KEY", 8, 20, 2, kTextField, 0),
        screen::TableEntry("DESCRIPTION", 9, 20, 30, kTextField, 1),
        screen::TableEntry("LOAD ORIGINAL DETAIL     (Y/N/1-4)", 13, 20, 1, kTextField, kNoKey),
        screen::TableEntry("LOAD CHANGE ORDER DETAIL (Y/N/1-4)", 14, 20, 1, kTextField, kNoKey),
        screen::TableEntry("ACCUM TOTALS BASED ON DETAIL (Y/N)", 15, 20, 1, kTextField, kNoKey),
    };
  } else if (s == 2) {
    t.group_count = 1;
    t.groups = {{1, 2}};
    for (int row = 6; row <= 22; ++row) {
      t.fields.push_back(screen::TableEntry("", row, 17, 10, kTextField, kNoKey));
      t.fields.push_back(screen::TableEntry("", row, 28, 5, kTextField, kNoKey, 1));
      t.fields.push_back(screen::TableEntry("", row, 34, 5, kTextField, kNoKey, 1));
      if (row >= 21) {
        t.fields.push_back(screen::TableEntry("", row, 40, 11, kDoubleField, kNoKey, 1));
        t.fields.push_back(screen::TableEntry("", row, 52, 11, kDoubleField, kNoKey, 1));
      }
    }
  } else {
    t.group_count = 1;
    t.groups = {{1, 2}};
    for (int row = 8; row <= 21; ++row) {
      t.fields.push_back(screen::TableEntry("", row, 4, 35, kTextField, kNoKey));
      t.fields.push_back(screen::TableEntry("", row, 40, 30, kTextField, kNoKey, 10, 0, 56, 14));
      t.fields.push_back(screen::TableEntry("", row, 57, 1, kTextField, kNoKey));
      t.fields.push_back(screen::TableEntry("", row, 59, 1, kTextField, kNoKey));
      t.fields.push_back(screen::TableEntry("", row, 61, 4, screen::kAccountField, kNoKey));
      t.fields.push_back(screen::TableEntry("", row, 66, 4, kTextField, kNoKey));
      t.fields.push_back(screen::TableEntry("", row, 71, 4, screen::kAccountField, kNoKey));
      t.fields.push_back(screen::TableEntry("", row, 76, 4, kTextField, kNoKey));
    }
  }
  return t;
}

void BillingFormatProgram::PaintScreen(screen::ScreenEngine& e) {
  f.UseNormalColours();
  f.CallRtExt53();
  // The run time's RtExt53 leaves the screen as it is: the painting starts
  // from a clear screen in the normal pair.
  RtClearScreen();
  f.UseReverseColours();
  const int rows = e.screen == 1 ? 4 : 3;
  for (int r = 1; r <= rows; ++r) PrintAt(r, 1, std::string(79, ' '));
  f.BoxTop = 1;
  f.BoxLeft = 1;
  f.BoxWidth = 79;
  f.BoxHeight = static_cast<float>(rows);
  f.DrawBox();
  const std::string& title = e.title[e.screen];
  PrintAt(2, (80 - static_cast<int>(title.size())) / 2, title);
  f.UseHighlightColours();
  if (e.screen == 2) {
    PrintAt(4, 29, "ORG   CNG");
    PrintAt(5, 16, Cp437("┌─VAR NAME─┬─VAR─┬─VAR─┐"));
    for (int r = 6; r <= 22; ++r) PrintAt(r, 16, Cp437("│          │     │     │"));
    PrintAt(19, 42, "ACTUAL     CNG ORDR");
    PrintAt(20, 39, Cp437("├──VALUE────┬──VALUE────┐"));
    for (int r = 21; r <= 22; ++r) PrintAt(r, 39, Cp437("│           │           │"));
    PrintAt(23, 16, Cp437("└──────────┴─────┴─────┴───────────┴───────────┘"));
    for (int n = 0; n < 17; ++n) PrintAt(6 + n, 1, kRowCaptions[n]);
  } else if (e.screen == 3) {
    PrintAt(5, 46, Cp437("UNDR (Y/N)─┐ ┌J/C (R/B)"));
    PrintAt(6, 46, Cp437("           │ │                "));
    PrintAt(7, 1,
            Cp437("LX┌───────LINE DESCRIPTION────────────┬─────FORMULA────┬┴┬┴┬─DB ACCT─┬─CR ACCT─┐"));
    for (int r = 8; r <= 21; ++r)
      PrintAt(r, 1,
              Cp437("  │                                   │                │ │ │    -    │    -    │"));
    PrintAt(22, 1,
            Cp437("  └───────────────────────────────────┴────────────────┴─┴─┴─────────┴─────────┘"));
    for (int n = 1; n <= 14; ++n) {
      std::string number = std::to_string(n);
      if (number.size() < 2) number = " " + number;
      PrintAt(7 + n, 1, number);
    }
  } else {
    e.PaintFromTable();
  }
}

// The checks of the flag just passed: on screen 1 the loading options, on
// screen 3 the UNDR and J/C flags of a formula line.
int BillingFormatProgram::CheckOnArrival(screen::ScreenEngine& e, int field) {
  const auto check = [&](const char* set) {
    return Allowed(set, e.FieldText(e.screen, field - 1)) ? 0 : field - 1;
  };
  if (e.screen == 1 && (field == 5 || field == 6)) return check("YN1234");
  if (e.screen == 3 && field % 8 == 4) return check("YN ");
  if (e.screen == 3 && field % 8 == 5) return check("RBN ");
  return 0;
}

bool BillingFormatProgram::CheckOnLeaving(screen::ScreenEngine& e, int field) {
  if (e.screen != 1 || field != 6) return true;
  return Allowed("YN", e.FieldText(1, 6));
}

int BillingFormatProgram::ValidateScreenFields(screen::ScreenEngine& e) {
  if (e.screen != 3) return 0;
  f.RecordOp = recman::op::kGetEqual;
  for (int line = 1; line <= records::kFormulaLines; ++line) {
    const int undr = 8 * (line - 1) + 3;
    if (!Allowed("YN ", e.FieldText(3, undr))) return undr;
    if (!Allowed("RBN ", e.FieldText(3, undr + 1))) return undr + 1;
  }
  return 0;
}

bool BillingFormatProgram::MayProcess(screen::ScreenEngine& e) {
  const char action = e.Text(1)[0];
  if (action != 'A' && action != 'C') return true;
  return !rt::IsBlank(e.Text(1).substr(1, 20));
}

int BillingFormatProgram::RowStep(screen::ScreenEngine& e, int field) {
  if (e.screen == 2) return field <= 45 ? 3 : 5;
  return 8;
}

// The caption line of row 23 tells the account just looked up: its
// description, that it was not found, or blanks when no look-up was made.
void BillingFormatProgram::CheckAccountField(screen::ScreenEngine& e) {
  const bool open = !f.FilePath(kAccountFile).empty();
  int moved = 0;
  int first = e.FieldLeft;
  if (e.Field(e.screen, e.FieldLeft).type != screen::kAccountField) first = e.FieldLeft - 1;
  std::string description(30, ' ');
  if (open) {
    if (first != e.FieldLeft) {
      moved = 1;
      e.field = e.field - 1;
      e.FieldLeft = first;
    }
    e.reference_file = kAccountFile;
    e.description_position = 9;
    e.description_length = 30;
    e.description_offset = 13;
    e.no_show = true;
    e.LookUpReferenceCode();
    description = e.lookup_description;
  }
  const bool debit = first % 8 == 5;
  f.UseHighlightColours();
  PrintAt(23, debit ? 3 : 43, (debit ? "DB ACCT: " : "CR ACCT: ") + description);
  e.field = e.field + moved;
}

void BillingFormatProgram::ScreenCleared(screen::ScreenEngine&) {
  shown_key.clear();
  shown_has_detail = false;
}

void BillingFormatProgram::SetUpScreens() {
  f.ProgramTitle = "A/R -to- J/C BILLING FORMATS";
  engine.SetProgramIdentity("MIVOMNT ");
  engine.account_file = kAccountFile;
  for (int s = 1; s <= 3; ++s)
    engine.title[s] = f.ProgramTitle + " - Screen " + std::to_string(s) + " of 3";
  engine.SetupActionBar(3, 12, 71, " Add  Change  Delete  Inquire  First  Last  Next  Prior ",
                        {{" Add ", 12},
                         {" Change ", 17},
                         {" Delete ", 25},
                         {" Inquire ", 33},
                         {" First ", 42},
                         {" Last ", 49},
                         {" Next ", 55},
                         {" Prior ", 61}},
                        4);
  engine.key_help[1] =
      "<F1>=Process, <Alt-2>=Second Screen, <Alt-3>=Third Screen, <Esc>=Return to Menu";
  engine.key_help[2] = "<Alt-1> = First Screen, <Alt-3>= Third Screen";
  engine.key_help[3] = "<Alt-1> = First Screen, <Alt-2> = Second Screen";
  engine.LoadFieldTables(screen::BuiltInTables({MivomntTable(1), MivomntTable(2), MivomntTable(3)}));
  engine.ShowActionBar();
}

}  // namespace formats
