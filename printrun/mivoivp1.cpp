// MIVOIVP1: selects, numbers and prints the due invoices (action 1) or
// reprints a range of the listed ones (action 2).
#include "formslib/forms_area.h"
#include "printrun/print_runs.h"
#include "runtime/rt.h"

int main() {
  forms::FormsCommon area;
  rt::Start("MIVOIVP1", &area);
  const std::string next = printrun::RunSummaryPrint(area);
  if (next.empty()) RtEnd();
  RtBeforeHandOver();
  RtHandOver(next);
}
