// MIVOIVP3: shows the screen, disk or desktop-publishing output in the
// viewer, then hands control back to the front end.
#include "formslib/forms_area.h"
#include "printrun/print_runs.h"
#include "runtime/rt.h"

int main() {
  forms::FormsCommon area;
  rt::Start("MIVOIVP3", &area);
  const std::string next = printrun::RunViewer(area);
  if (next.empty()) RtEnd();
  RtBeforeHandOver();
  RtHandOver(next);
}
