// FRONTPROBE stands in for the print front end MIVOIVPT in the print
// runs' end-to-end tests. Started by the menu (action 0) it opens files 2,
// 3 and 4, loads the demo form and sets the area as the front end would,
// (with FRONTPROBE_INVOICE set, after storing one due invoice), then hands control to the first run of FRONTPROBE_STEPS (actions, e.g.
// "1,3"; 9 starts the viewer on a screen file of one line, with
// FRONTPROBE_FILE as OutputFile); each time a run hands control back it starts the next one. After
// the last it writes what the area holds to FRONTPROBE_OUT and ends.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "formslib/forms_area.h"
#include "formslib/print_routines.h"
#include "formslib/record_layer.h"
#include "printrun/output_channel.h"
#include "runtime/rt.h"
#include "tests/printrun/print_fixture.h"

namespace {

// A step of FRONTPROBE_STEPS that starts the viewer MIVOIVP3 itself.
constexpr int kViewStep = 9;

std::vector<int> Steps() {
  std::vector<int> steps;
  std::istringstream in(std::getenv("FRONTPROBE_STEPS") ? std::getenv("FRONTPROBE_STEPS") : "1");
  for (std::string step; std::getline(in, step, ',');) steps.push_back(std::atoi(step.c_str()));
  return steps;
}

}  // namespace

int main() {
  forms::FormsCommon area;
  rt::Start("MIVOIVPT", &area);
  const std::vector<int> steps = Steps();
  const int device = std::atoi(std::getenv("FRONTPROBE_DEVICE") ? std::getenv("FRONTPROBE_DEVICE") : "3");
  size_t next = 0;
  if (area.ActionCode <= 0) {
    int16_t status = 0;
    forms::RmOpen(area, 2, 0, "ARONE", "", status);
    forms::RmOpen(area, 3, 0, "JCLVLUNT", "", status);
    forms::RmOpen(area, 4, 0, "ARDEFLTS", "", status);
    if (std::getenv("FRONTPROBE_INVOICE")) {
      // One due invoice of two lines beside the demo's held one.
      const printrun::testing::TestInvoice t =
          printrun::testing::MakeInvoice("00050", " ", "012996", "HILLTOP SCHOOL DISTRICT", 2);
      forms::RmOpen(area, 14, 0, "MIVOHDR", "", status);
      area.RmData[14] = records::Pack(records::InvoiceHeaderLayout(), t.header);
      forms::RmInsert(area, 14, status);
      forms::RmOpen(area, 19, 0, "MIVOLIN", "", status);
      for (const records::InvoiceLineRecord& l : t.lines) {
        area.RmData[19] = records::Pack(records::InvoiceLineLayout(), l);
        forms::RmInsert(area, 19, status);
      }
      forms::RmClose(area, 14, status);
      forms::RmClose(area, 19, status);
    }
    forms::LoadJobLevelLengths(area);
    forms::LoadCostTypeNames(area);
  } else {
    while (next < steps.size() && steps[next] != area.ActionCode) ++next;
    ++next;
  }
  if (next < steps.size() && steps[next] == kViewStep) {
    // The viewer at once, after a screen file of one line, with the
    // OutputFile of FRONTPROBE_FILE.
    int16_t status = 0;
    printrun::testing::SetUpRun(area, 1, 1, device, "INV", status);
    if (device == printrun::kScreen) {
      printrun::OutputChannel channel;
      if (channel.Open(area) == 0) channel.WriteLine("PROBE SCREEN");
      channel.Close();
    }
    if (const char* file = std::getenv("FRONTPROBE_FILE")) area.OutputFile = file;
    area.ActionCode = kViewStep;
    RtBeforeHandOver();
    RtHandOver("MIVOIVP3.EXE");
  }
  if (next < steps.size()) {
    const int action = steps[next];
    int16_t status = 0;
    const std::string next_invoice = area.NextInvoiceNo;
    printrun::testing::SetUpRun(area, action, action == 3 ? 2 : 1, device, "INV", status);
    if (!next_invoice.empty()) area.NextInvoiceNo = next_invoice;
    // FRONTPROBE_MASTER: the form handed on names this file as its master.
    if (const char* master = std::getenv("FRONTPROBE_MASTER")) area.FormFile[1][1] = master;
    RtBeforeHandOver();
    RtHandOver(action == 3 ? "MIVOIVP2.EXE" : "MIVOIVP1.EXE");
  }
  std::ofstream out(std::getenv("FRONTPROBE_OUT"));
  out << "ActionCode=" << area.ActionCode << "\nNextInvoiceNo=" << area.NextInvoiceNo
      << "\nInvoicesPrinted=" << area.InvoicesPrinted << "\n";
  out.close();
  forms::RmCloseAll(area);
  RtSharedPutText(450, 1, std::string(1, '\x01'));
  RtEnd();
}
