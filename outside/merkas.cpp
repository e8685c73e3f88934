// MERKAS, the inventory menu: starts inventory-to-job-cost entry, to enter
// new transactions or to correct recorded ones.
#include "outside/menu.h"
#include "runtime/rt.h"

namespace {

void ForEntry(frame::JobCostArea& area, float mode, const std::string& title) {
  auto& t = area.duraent;
  t = frame::DuraentTail{};
  t.EntryMode = mode;
  t.SelectKeyNumber = 0;
  t.ScreenTitle = title;
  t.InitFileFlagA = 0;
  t.InitFileFlagB = 0;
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
       [](frame::JobCostArea& a) { ForEntry(a, 1, "INVENTORY TO JOB COST CORRECTION"); }, nullptr},
  };
  return outside::RunMenu(menu);
}
