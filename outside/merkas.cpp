// MERKAS, the inventory menu: starts inventory-to-job-cost entry, to enter
// new transactions or to correct recorded ones. For a correction it asks
// which transactions: a field (item, job, date or location) and its lower
// and upper limit, in which "?" stands for any one character and "*" for
// any rest (a date is given YYMMDD); the walk goes along the key of DURA
// that begins with that field.
#include "outside/menu.h"
#include "runtime/rt.h"

namespace {

struct SelectionField {
  float key_number, type, pos, len;
};

// Item, job number, date, location, as DURA lays them out.
constexpr SelectionField kSelectionFields[] = {{0, 3, 1, 18}, {1, 3, 70, 20}, {2, 5, 64, 6}, {3, 3, 49, 5}};

void ForEntry(frame::JobCostArea& area, float mode, const std::string& title) {
  auto& t = area.duraent;
  t = frame::DuraentTail{};
  t.EntryMode = mode;
  t.SelectKeyNumber = 0;
  t.ScreenTitle = title;
  t.InitFileFlagA = 0;
  t.InitFileFlagB = 0;
}

// A line typed after `prompt` on row `row`, ended by Enter.
std::string Ask(int row, const std::string& prompt) {
  RtSetColours(7, 1);
  RtPrintAt(row, 3, prompt + std::string(40, ' '));
  std::string text, key;
  for (;;) {
    RtCursorAt(row, 3 + static_cast<int>(prompt.size() + text.size()));
    RtExt15(key);
    if (key == "\r") return text;
    if (key == "\x08" && !text.empty()) text.pop_back();
    if (key.size() == 1 && key[0] >= ' ' && key[0] < 127 && text.size() < 30) text += key;
    RtPrintAt(row, 3 + static_cast<int>(prompt.size()), text + " ");
  }
}

void ForCorrection(frame::JobCostArea& area, bool rebuild) {
  ForEntry(area, 1, "INVENTORY TO JOB COST CORRECTION");
  std::string by;
  do {
    by = Ask(19, "Select by 1=Item 2=Job 3=Date (YYMMDD) 4=Location: ");
  } while (by.size() != 1 || by[0] < '1' || by[0] > '4');
  const SelectionField& s = kSelectionFields[by[0] - '1'];
  auto& t = area.duraent;
  t.SelectKeyNumber = s.key_number;
  t.FilterType[1] = s.type;
  t.FilterPos[1] = s.pos;
  t.FilterLen[1] = s.len;
  t.FilterValue[1] = Ask(20, "From: ");
  t.FilterValue[2] = Ask(21, "To:   ");
  t.InitFileFlagA = rebuild ? 1 : 0;
  t.InitFileFlagB = rebuild ? 1 : 0;
}

}  // namespace

int main() {
  outside::MenuDefinition menu;
  menu.name = "MERKAS";
  menu.title = "INVENTORY  -  JOB COST TRANSACTIONS";
  menu.app_prefix = "IV";
  menu.entries = {
      {"Enter Inventory to Job Cost Transactions", "DURAENT",
       [](frame::JobCostArea& a) { ForEntry(a, 0, "INVENTORY TO JOB COST ENTRY"); }, nullptr},
      {"Correct Inventory to Job Cost Transactions", "DURAENT",
       [](frame::JobCostArea& a) { ForCorrection(a, false); }, nullptr},
      {"Correct Transactions, Emptying the File First", "DURAENT",
       [](frame::JobCostArea& a) { ForCorrection(a, true); }, nullptr},
  };
  return outside::RunMenu(menu);
}
