// MIVOIVP2: prints the detail pages of the listed invoices (action 3).
#include "formslib/forms_area.h"
#include "printrun/print_runs.h"
#include "runtime/rt.h"

int main() {
  forms::FormsCommon area;
  rt::Start("MIVOIVP2", &area);
  const std::string next = printrun::RunDetailPrint(area);
  if (next.empty()) RtEnd();
  RtBeforeHandOver();
  RtHandOver(next);
}
