// MIVOIVP2: prints the detail pages of the listed invoices (action 3).
#include "formslib/form_preparation.h"
#include "formslib/forms_area.h"
#include "printrun/print_runs.h"
#include "runtime/rt.h"

int main() {
  forms::FormsCommon area;
  rt::Start("MIVOIVP2", &area);
  // A form that does not print from the invoice header file is never
  // run: nothing is numbered, written or printed.
  const std::string next = forms::MasterFileAccepted(area) ? printrun::RunDetailPrint(area) : "MIVOIVPT.EXE";
  if (next.empty()) RtEnd();
  RtBeforeHandOver();
  RtHandOver(next);
}
