// Stands in for the print runs MIVOIVP1 and MIVOIVP2 in the tests of the
// print front end. It appends what the hand-over brought it as
// "name=[value]" lines to the file that PRINTRUN_STANDIN_OUT names; a print
// (action 1) marks invoices printed and writes a printed-invoice list of
// one invoice, unless PRINTRUN_STANDIN_PRINTS is "0"; PRINTRUN_STANDIN_AR_ONE
// replaces the file number of ARONE in the area, as a faulty run might, and
// PRINTRUN_STANDIN_LIST_PATH the printed-invoice list's path; then it hands
// control back to the front end.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formslib/forms_area.h"
#include "records/printed_list.h"
#include "runtime/rt.h"
#include "runtime/text.h"

namespace {

constexpr int kListFile = 2;

void WriteOneInvoiceList(const std::string& path) {
  if (RtOpenRandom(kListFile, path, records::kPrintedListRecordLength) != 0) return;
  RtPutRecord(kListFile, 1, records::Pack(records::PrintedListHeadLayout(), {1, "N"}));
  RtPutRecord(kListFile, 2, records::Pack(records::PrintedListEntryLayout(), {"00042", "\1\0\0\0", "P"}));
  RtCloseRandom(kListFile);
}

}  // namespace

int main() {
  static forms::FormsCommon a;
  rt::Start(STANDIN_NAME, &a);
  std::string out;
  auto put = [&](const std::string& name, const std::string& value) { out += name + "=[" + value + "]\n"; };
  auto num = [](int v) { return std::to_string(v); };
  put("Program", STANDIN_NAME);
  put("ActionCode", num(a.ActionCode));
  put("AppCode", a.AppCode);
  put("ProgramName", a.ProgramName);
  put("NextInvoiceNo", a.NextInvoiceNo);
  put("PostTransAs", a.PostTransAs);
  put("PrintWhich", a.PrintWhich);
  put("BillingDate", a.BillingDate);
  put("BillingDateKey", a.BillingDateKey);
  put("RunDate", a.RunDate);
  put("FormNumber", num(a.FormNumber));
  put("FormTitle", a.FormTitle);
  put("FormPage", num(a.FormPage));
  put("MasterFile", rt::TrimRight(a.FormFile[1][1]));
  put("ItemsPerPage", num(a.ItemsPerPage));
  put("OutputDevice", num(a.OutputDevice));
  put("OutputFile", a.OutputFile);
  put("OutputDir", a.OutputDir);
  put("PrintListPath", a.PrintListPath);
  std::string host;
  put("PrintListHostPath", rt::MapDosPath(a.PrintListPath, host) ? host : "");
  put("PrinterPort", a.PrinterPort);
  put("DetailStartPage", num(a.DetailStartPage));
  put("ReprintRange", a.ReprintFrom + "-" + a.ReprintTo);
  put("OpenFiles", num(a.RmOpenFlag[2]) + "," + num(a.RmOpenFlag[3]) + "," + num(a.RmOpenFlag[4]));
  put("ArOneFile", num(a.ArOneFile));
  put("CostType5", rt::TrimRight(a.CostTypeLabel[5]));
  put("InvoicesPrintedBefore", num(a.InvoicesPrinted));
  const char* prints = std::getenv("PRINTRUN_STANDIN_PRINTS");
  if (a.ActionCode == 1 && !(prints && std::string(prints) == "0")) {
    a.InvoicesPrinted = -1;
    WriteOneInvoiceList(a.PrintListPath);
  }
  if (const char* file = std::getenv("PRINTRUN_STANDIN_AR_ONE")) a.ArOneFile = static_cast<int16_t>(std::atoi(file));
  if (const char* list = std::getenv("PRINTRUN_STANDIN_LIST_PATH")) a.PrintListPath = list;
  if (const char* path = std::getenv("PRINTRUN_STANDIN_OUT")) {
    if (FILE* f = std::fopen(path, "a")) {
      std::fputs(out.c_str(), f);
      std::fclose(f);
    }
  }
  RtBeforeHandOver();
  RtHandOver("MIVOIVPT.EXE");
}
