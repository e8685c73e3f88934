// MIVOIVP1: selects, numbers and prints the due invoices (action 1) or
// reprints a range of the listed ones (action 2).
#include "formslib/form_preparation.h"
#include "formslib/forms_area.h"
#include "printrun/print_runs.h"
#include "runtime/rt.h"

int main() {
  forms::FormsCommon area;
  rt::Start("MIVOIVP1", &area);
  // A form that does not print from the invoice header file is never
  // run: nothing is numbered, written or printed.
  const std::string next = forms::MasterFileAccepted(area) ? printrun::RunSummaryPrint(area) : "MIVOIVPT.EXE";
  if (next.empty()) RtEnd();
  RtBeforeHandOver();
  RtHandOver(next);
}
