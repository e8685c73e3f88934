#include "printfront/front_end.h"

#include <ctime>
#include <string>

#include "formslib/edit_keys.h"
#include "formslib/field_editors.h"
#include "formslib/date_entry.h"
#include "formslib/form_loader.h"
#include "formslib/form_preparation.h"
#include "formslib/pick_lists.h"
#include "formslib/print_routines.h"
#include "formslib/record_layer.h"
#include "records/printed_list.h"
#include "runtime/random_file.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "screenlib/message_box.h"

namespace printfront {
namespace {

namespace ec = forms::exit_code;

constexpr int kExitPost = 0;
constexpr int kExitMenu = 1;

enum class Action { kPrint, kReturn };

std::string TwoDigits(int n) { return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10); }

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return TwoDigits(t.tm_mon + 1) + "/" + TwoDigits(t.tm_mday) + "/" + TwoDigits((t.tm_year + 1900) % 100);
}

void CursorToLastRow() {
  RtSetColours(7, 0);
  RtPlaceCursor(25, 1, 1, 6, 7);
}

[[noreturn]] void EndWith(forms::FormsCommon& area, int code) {
  forms::RmCloseAll(area);
  forms::SharedByte450(code);
  RtEnd();
}

// C: back to the menu; the printed-invoice list is emptied when this run
// printed invoices.
[[noreturn]] void ReturnToMenu(FrontEnd& fe) {
  forms::FormsCommon& a = fe.area;
  CursorToLastRow();
  if (a.InvoicesPrinted != 0) {
    int error = forms::IsPrintedListPath(a.PrintListPath) ? 0 : rt::kErrPermission;
    if (error == 0) error = RtOpenRandom(kPrintListFile, a.PrintListPath, records::kPrintedListRecordLength);
    if (error == 0) {
      error = RtPutRecord(kPrintListFile, 1, records::EmptyPrintedListHead());
      const int closed = RtCloseRandom(kPrintListFile);
      if (error == 0) error = closed;
    }
    // The list still names the invoices printed: the user has to know.
    if (error != 0)
      screen::ErrorBox("Unable to empty the printed-invoice list:~~  " + a.PrintListPath + "~~  Run-time error " +
                       std::to_string(error) + "~");
  }
  forms::ShowWaitLine("RETURNING TO MENU");
  EndWith(a, kExitMenu);
}

// X: posting follows; the list stays for the posting program.
[[noreturn]] void Post(FrontEnd& fe) {
  CursorToLastRow();
  forms::ShowWaitLine("LOADING POST PROGRAM");
  EndWith(fe.area, kExitPost);
}

[[noreturn]] void StartPrintRun(FrontEnd& fe, int16_t action, const char* program) {
  ShowOutputProcessingBox();
  fe.area.ActionCode = action;
  RtBeforeHandOver();
  RtHandOver(program);
}

// The parameter screen's fields from `field` (1-6): kPrint once the output
// is chosen, kReturn at Esc.
Action ParameterFields(FrontEnd& fe, int field) {
  forms::FormsCommon& a = fe.area;
  const std::string choice_help = "<F7>,<F8>=Prior,Next, <Alt-Z>=List Choices, <Esc> = Return to menu";
  for (;;) {
    std::string result, mode = "!";
    int entered = 0, exit = 0, index = 0;
    switch (field) {
      case 1:
        ShowHelpLine("<Esc> = Return to Menu");
        forms::FieldEntry(9, 38, 5, 5, 7, a.NextInvoiceNo, result, entered, 0, exit, mode, "");
        a.NextInvoiceNo = result;
        if (exit == ec::kEsc) return Action::kReturn;
        field = exit == ec::kBack ? 1 : 2;
        break;
      case 2:
      case 3: {
        ShowHelpLine(choice_help);
        const bool post_as = field == 2;
        std::string& value = post_as ? a.PostTransAs : a.PrintWhich;
        forms::ChoiceFieldFromList(field == 2 ? 10 : 11, 38, 20, field == 2 ? 10 : 11, 45, 3, 98,
                                   post_as ? "Post TRANS NO. as:" : "Print Which Invoices?", value,
                                   post_as ? "INVOICE NUMBER,ORDER NUMBER,NEITHER" : "ALL INVOICES,SELECTED INVOICES",
                                   0, result, index, exit);
        if (index > 0) value = rt::TrimRight(result);
        if (exit == ec::kEsc) return Action::kReturn;
        field = exit == ec::kBack ? field - 1 : field + 1;
        break;
      }
      case 4:
        ShowHelpLine("Please enter billing date   <Esc> = Return to Menu");
        forms::DateEntry(12, 38, a.BillingDate, result, 0, exit);
        a.BillingDate = result;
        if (exit == ec::kEsc) return Action::kReturn;
        if (exit == ec::kBack) {
          field = 3;
          break;
        }
        a.BillingDateKey = a.BillingDate.substr(6, 2) + a.BillingDate.substr(0, 2) + a.BillingDate.substr(3, 2);
        field = 5;
        break;
      case 5:
        field = SelectInvoiceForm(fe) == 0 ? 4 : 6;
        break;
      default:
        if (SelectOutputDevice(fe) != 0) return Action::kPrint;
        field = 5;
        break;
    }
  }
}

// A and the fields: set-up of a first start, then the parameter screen.
// A first start keeps nothing of a previous run but the record-manager
// layer's slots, which follow the files the run time holds open.
void ClearParameters(forms::FormsCommon& a) {
  forms::FormsCommon fresh;
  fresh.RmData = a.RmData;
  fresh.RmKey = a.RmKey;
  fresh.RmRecLen = a.RmRecLen;
  fresh.RmOpenFlag = a.RmOpenFlag;
  fresh.RmKeyNum = a.RmKeyNum;
  a = fresh;
}

[[noreturn]] void FirstStart(FrontEnd& fe) {
  forms::FormsCommon& a = fe.area;
  ClearParameters(a);
  a.ActionCode = 1;
  a.AppCode = "AR";
  a.ProgramName = "MIVOIVPT";
  SetDirectories(fe);
  a.DetailStartPage = 1;
  a.FormNumber = 0;
  a.FormTitle = "";
  a.MasterFile = 14;
  a.JoinFileBase = 19;
  a.RunDate = Today();
  a.PostTransAs = "NEITHER";
  a.PrintWhich = "ALL INVOICES";
  forms::LoadCostTypeNames(a);
  a.ArOneFile = 2;
  int16_t status = 0;
  const char* files[] = {"ARONE", "JCLVLUNT", "ARDEFLTS"};
  for (int n = 0; n < 3 && status == 0; ++n) forms::RmOpen(a, n + 2, 0, files[n], "", status);
  if (status != 0) ReturnToMenu(fe);
  a.NextInvoiceNo = ReadNextInvoiceNumber(a);
  forms::LoadJobLevelLengths(a);
  a.BillingDate = a.RunDate;
  a.InvoicesPrinted = 0;
  a.FormPage = 1;
  ShowTitle(fe, "");
  if (ParameterFields(fe, 1) == Action::kReturn) ReturnToMenu(fe);
  StartPrintRun(fe, 1, "MIVOIVP1.EXE");
}

[[noreturn]] void PrintAgainOrReturn(FrontEnd& fe, int field) {
  if (ParameterFields(fe, field) == Action::kReturn) ReturnToMenu(fe);
  StartPrintRun(fe, 1, "MIVOIVP1.EXE");
}

// D: the detail page loaded once, the first page number and the output.
// false: back to the action menu.
bool Detail(FrontEnd& fe) {
  forms::FormsCommon& a = fe.area;
  ShowTitle(fe, "(Print Detail)");
  if (a.FormPage != 2) {
    LoadPage(a, 2);
    if (!PrepareAcceptedForm(a)) PrintAgainOrReturn(fe, 5);
  }
  ShowHelpLine("<Esc> = Back up");
  int exit = 0;
  AskDetailStartPage(10, 20, exit, a.DetailStartPage);
  if (exit == ec::kEsc) return false;
  ShowTitle(fe, "(Print Detail)");
  if (SelectOutputDevice(fe) == 0) return false;
  StartPrintRun(fe, 3, "MIVOIVP2.EXE");
}

// R: the summary page, the range, the form and the output. false: back to
// the action menu.
bool Reprint(FrontEnd& fe) {
  forms::FormsCommon& a = fe.area;
  for (;;) {
    if (a.FormPage != 1) {
      LoadPage(a, 1);
      forms::PrepareFormPage(a);
    }
    int cancelled = 0;
    std::string next;
    AskReprintRange(a, 10, 20, cancelled, a.ReprintFrom, a.ReprintTo, next);
    if (cancelled != 0) return false;
    a.NextInvoiceNo = next;
    const std::string first = rt::IsBlank(a.ReprintFrom) ? "<< FIRST >>" : a.ReprintFrom;
    const std::string last = rt::IsBlank(a.ReprintTo) ? "<< LAST >>" : a.ReprintTo;
    ShowTitle(fe, "(Reprint from " + first + " to " + last + ")");
    bool chosen = false;
    while (!chosen && SelectInvoiceForm(fe) != 0) chosen = SelectOutputDevice(fe) != 0;
    if (chosen) StartPrintRun(fe, 2, "MIVOIVP1.EXE");
  }
}

// B: what follows a print run.
[[noreturn]] void ActionMenu(FrontEnd& fe) {
  forms::FormsCommon& a = fe.area;
  for (;;) {
    ShowTitle(fe, "");
    const bool printed = a.InvoicesPrinted != 0;
    ShowHelpLine("<Esc> = Return to Menu");
    int choice = 0;
    forms::CommaMenu(12, 27, 99, "", printed ? "REPRINT,    PRINT DETAIL     ,POST" : "PRINT,EDIT PRINT PARAMETERS", 0,
                     "", choice);
    if (choice == 0) ReturnToMenu(fe);
    if (!printed && choice == 1) StartPrintRun(fe, 1, "MIVOIVP1.EXE");
    if (!printed) PrintAgainOrReturn(fe, 6);
    if (choice == 1) Reprint(fe);
    if (choice == 2) Detail(fe);
    if (choice == 3) Post(fe);
  }
}

}  // namespace

void SetDirectories(FrontEnd& fe) {
  forms::FormsCommon& a = fe.area;
  std::string drive;
  RtSubdirName(fe.utility_dir);
  RtCurrentDir(fe.root_dir);
  RtModuleDir(a.AppCode + "W", drive);
  const std::string path = fe.root_dir.size() > 2 ? fe.root_dir.substr(2) : "";
  a.PrintListPath = drive + path + "\\" + fe.utility_dir + "\\" + records::kPrintedListFileName;
  a.OutputDir = fe.root_dir + "\\" + fe.utility_dir + "\\";
  a.FormTitleFile = a.AppCode + "KQTITL";
  a.FormDefnFile = a.AppCode + "KQDEFN";
}

void CloseOutputAndResetPrinter(const forms::FormsCommon& area) {
  constexpr int kOutputChannel = 1;
  if (area.OutputDevice != 1) return;
  RtClosePrinter(kOutputChannel);
  RtExt64("");
}

void RunFrontEnd(FrontEnd& fe) {
  int16_t work = 0;
  RtExt09(work);
  if (fe.area.ActionCode > 0) ActionMenu(fe);
  FirstStart(fe);
}

}  // namespace printfront
