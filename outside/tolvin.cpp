// TOLVIN, the receivables menu: starts invoice entry, billing formats,
// printing (and posting when the print front end asks for it) and the
// holding file editor.
#include "outside/menu.h"
#include "formslib/forms_area.h"
#include "runtime/rt.h"

namespace {

constexpr int kHoldingSelectionByte = 81;
constexpr int kPrintExitPlace = 450;

void BeforeHoldingEditor(frame::JobCostArea&) {
  float offset = 0, segment = 0;
  RtSharedAreaAddr(offset, segment);
  RtPokeByte(segment, offset + kHoldingSelectionByte, 1);
}

void BeforePrintFrontEnd(frame::JobCostArea&) {
  forms::FormsCommon forms;
  rt::GetOtherArea(forms);
  forms.ActionCode = 0;
  rt::PutOtherArea(forms);
  RtSharedPutText(kPrintExitPlace, 1, std::string(1, '\x01'));
}

// The print front end leaves CHR(0) at place 450 after "LOADING POST
// PROGRAM": then posting follows.
std::string AfterPrintFrontEnd() {
  std::string code;
  RtSharedGetText(kPrintExitPlace, 1, code);
  return code == std::string(1, '\0') ? "MIVOPOST" : "";
}

}  // namespace

int main() {
  outside::MenuDefinition menu;
  menu.name = "TOLVIN";
  menu.title = "ACCOUNTS RECEIVABLE  -  JOB COST BILLING";
  menu.app_prefix = "AR";
  menu.entries = {
      {"Invoice Entry", "MIVO", nullptr, nullptr},
      {"Billing Formats Maintenance", "MIVOMNT", nullptr, nullptr},
      {"Print and Post Invoices", "MIVOIVPT", BeforePrintFrontEnd, AfterPrintFrontEnd},
      {"A/P to J/C Holding File", "TEKAMNT", BeforeHoldingEditor, nullptr},
  };
  return outside::RunMenu(menu);
}
