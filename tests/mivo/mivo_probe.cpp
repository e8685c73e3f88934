// MIVOPROBE: stands in for MIVOBILL in the tests of MIVO. It writes what
// it finds after the hand-over (MIVO's tail, the file table, the scratch
// file) as "name=value" lines to the file that MIVOPROBE_OUT names, and
// hands control back to the menu.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/jobcost_area.h"
#include "runtime/rt.h"
#include "runtime/text.h"

namespace {

std::string Num(double v) {
  char b[32];
  // %g prints whole numbers without a decimal point but keeps six significant digits: 100000 comes
  // out in full, while 1000000 would become 1e+06.
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

}  // namespace

int main() {
  frame::JobCostArea area;
  rt::Start("MIVOBILL", &area);
  // Both references point into area, so they show what it holds after Start.
  const frame::MivoTail& t = area.mivo;
  const frame::JobCostCommon& c = area.common;
  std::string out;
  auto put = [&](const std::string& name, const std::string& value) {
    // The brackets keep leading and trailing blanks visible. A value must not contain a line
    // break, since the test reads one finding a line.
    out += name + "=[" + value + "]\n";
  };
  put("StartOfKeyText", t.StartOfKeyText);
  put("EndOfKeyText", t.EndOfKeyText);
  put("CountryCaption", t.CountryCaption);
  put("StateCaption", t.StateCaption);
  put("NoKeyText", t.NoKeyText);
  put("NotFoundText", t.NotFoundText);
  put("QuoteText", t.QuoteText);
  put("EscToMenuText", t.EscToMenuText);
  put("ActionIndex", Num(t.ActionIndex));
  put("ActionCount", Num(t.ActionCount));
  put("LineWidth", Num(t.LineWidth));
  put("HeaderPartLengths", Num(t.HeaderPartOneLength) + "," + Num(t.HeaderPartTwoLength) + "," +
                               Num(t.LinePartLength));
  put("KeyBuffer", t.KeyBuffer);
  put("KeyNumber", Num(t.KeyNumber));
  put("InvoiceCounterValue", Num(t.InvoiceCounterValue));
  put("TypedNumberScale", Num(t.TypedNumberScale));
  put("RuleLineLength", Num(static_cast<double>(t.RuleLine.size())));
  put("CurrentScreen", Num(t.CurrentScreen));
  put("ActionText4", t.ActionText[4]);
  put("ScreenPage3", Num(t.ScreenPage[3]) + "," + Num(t.ScreenPageCount[3]));
  put("DetailHeading3", t.DetailHeading[3]);
  put("EntryScreenTitle1", t.EntryScreenTitle[1]);
  put("KeyHelpLine1", t.KeyHelpLine1);
  for (int s = 1; s <= 3; ++s)
    put("Screen" + std::to_string(s), Num(t.ScreenFirstField[s]) + "," + Num(t.ScreenLastField[s]) +
                                          "," + Num(t.ScreenGroupCount[s]) + "," + Num(t.ScreenRows[s]));
  for (int f = 2; f <= 6; ++f) {
    // Job fields 2 to 6 are entries 53 to 57 of the field tables.
    const int e = 51 + f;
    put("JobField" + std::to_string(f),
        t.FieldLabel[e] + "," + Num(t.FieldRow[e]) + "," + Num(t.FieldValueCol[e]) + "," +
            Num(t.FieldLength[e]) + "," + Num(t.FieldStart[e]) + "," + Num(t.FieldFlagB[e]) + "," +
            Num(t.FieldFlagC[e]));
  }
  std::string cols;
  // The fourteen detail columns are entries 154 to 167 of the same table.
  for (int f = 1; f <= 14; ++f) cols += Num(t.FieldValueCol[153 + f]) + ",";
  put("DetailColumns", cols);
  std::string entry;
  // One number answers two questions: a blank record gives its size, one with other content gives
  // 0.
  for (int r = 1; r <= 20; ++r)
    entry += Num(static_cast<double>(rt::IsBlank(t.EntryRecord[r])
                                         ? t.EntryRecord[r].size() : 0)) + ",";
  put("EntryRecordBlankSizes", entry);
  put("DetailScratch", t.DetailScratch);
  std::string levels;
  // Starts at 0 because that entry carries the total length, ahead of the levels themselves.
  for (int i = 0; i <= 6; ++i) levels += Num(t.LevelLength[i]) + ",";
  put("LevelLength", levels);
  put("LevelStart5", Num(t.LevelStart[5]));
  put("LevelShortCaption2", t.LevelShortCaption[2]);
  put("JobKeyLength", Num(t.JobKeyLength));
  put("BillingLevel", Num(t.BillingLevel));
  // A cost type's code and its name share one table, the name 16 entries further on: code 5 has
  // its name at 21.
  put("CostType5", t.CostTypeText[5] + "," + t.CostTypeText[5 + 16] + "," + Num(t.CostTypeClass[5]));
  put("CostType1", t.CostTypeText[1] + "," + t.CostTypeText[1 + 16] + "," + Num(t.CostTypeClass[1]));
  put("DaysBeforeMonth12", Num(t.DaysBeforeMonth[12]));
  // Entry 34 is expected empty, 35 is LX1 and 48 is LX14, so the three check the start and a later
  // point of a run in which LXn sits at 34 + n.
  put("BillingVarName", t.formulas.BillingVarName[34] + "," + t.formulas.BillingVarName[35] + "," + t.formulas.BillingVarName[48]);
  put("FormulaConstCount", Num(t.formulas.FormulaConstCount));
  put("HoldFileOpen", Num(t.HoldFileOpen));
  // The path differs with each installation's folder, so just its presence is reported, as "path"
  // or "-".
  for (int n = 13; n <= 28; ++n)
    put("File" + std::to_string(n), c.FileName[n] + "," + Num(c.FileStatus[n]) + "," +
                                        Num(c.RecordLength[n]) + "," + (c.FilePath[n].empty() ? "-" : "path"));
  // Starts at -1 so that a count the call does not set stands out from an empty file's 0.
  long count = -1;
  RtRandomRecordCount(20, count);
  put("ScratchRecords", Num(static_cast<double>(count)));
  std::string first, last;
  RtGetRecord(20, 1, first);
  // The count doubles as the number of the last record, so it has to be fetched first.
  RtGetRecord(20, count, last);
  put("ScratchFirst", first);
  put("ScratchLast", last);
  // With the variable unset or the file not writable nothing is reported, and the test finds an
  // empty map.
  if (const char* path = std::getenv("MIVOPROBE_OUT")) {
    if (FILE* f = std::fopen(path, "w")) {
      std::fputs(out.c_str(), f);
      std::fclose(f);
    }
  }
  RtPrintAt(1, 1, "MIVOPROBE RUNNING");
  RtBeforeHandOver();
  // Comes last, after the findings are written and closed, since control passes to the menu here.
  // The program name is MENU behind the prefix in entry 20 of the common area's key table.
  RtHandOver(c.FieldKeyTable[20] + "MENU");
}
