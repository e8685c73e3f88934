#include <cstdio>
#include <string>
#include <vector>

#include "formslib/edit_keys.h"
#include "formslib/field_editors.h"
#include "formslib/form_loader.h"
#include "formslib/form_preparation.h"
#include "formslib/pick_lists.h"
#include "formslib/print_routines.h"
#include "formslib/printer_definitions.h"
#include "formslib/record_layer.h"
#include "printfront/front_end.h"
#include "records/control_records.h"
#include "records/invoice_record.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "screenlib/message_box.h"

namespace printfront {
namespace {

constexpr int kListTop = 9;
constexpr int kListRows = 8;
constexpr int kListColours = 99;
// The file name the front end gives the printer.
constexpr const char* kPrinterFileName = "LPT1:";

}  // namespace

void LoadPage(forms::FormsCommon& area, int16_t page) {
  area.FormPage = page;
  forms::ShowWaitLine(page == 1 ? "LOADING FORM SUMMARY PAGE" : "LOADING FORM DETAIL PAGE");
  forms::EraseFormArrays(area);
  int16_t status = 0;
  forms::LoadFormPage(area, area.FormNumber, status);
  forms::SortFormFields(area);
}

std::string ReadNextInvoiceNumber(forms::FormsCommon& area) {
  int16_t status = 0;
  forms::RmGetEqual(area, area.ArOneFile, "R9", forms::kNoLock, status);
  // A damaged counter is named by the print run, which numbers nothing from it.
  const records::InvoiceCounter counter = records::ReadInvoiceCounter(area.RmData[area.ArOneFile], status);
  return forms::ZeroPadNumber(std::to_string(static_cast<long>(counter.next)), 5);
}

void ChooseFormTitle(forms::FormsCommon& area, const std::string& heading, const std::string& help,
                     int16_t& number, std::string& title) {
  number = 0;
  int16_t status = 0;
  const std::vector<std::string> titles = forms::ReadFormTitles(area, status);
  if (status != 0) return;
  if (titles.empty()) {
    screen::ErrorBox("No Forms are defined.~");
    return;
  }
  ShowHelpLine(help + "   <Esc>=Back up");
  std::string state = "!";
  int chosen = 0;
  forms::PickList(kListTop, 17, kListRows, kListColours, heading, {titles}, 1, 0, state, title, chosen);
  if (chosen <= 0) return;
  std::string found;
  number = forms::LookUpFormTitle(area, titles[static_cast<size_t>(chosen - 1)], found);
  if (number != 0) title = found;
}

bool PrepareAcceptedForm(forms::FormsCommon& area) {
  if (forms::MasterFileAccepted(area) && forms::PrepareFormPage(area)) return true;
  area.FormNumber = 0;
  return false;
}

int SelectInvoiceForm(FrontEnd& fe) {
  forms::FormsCommon& a = fe.area;
  for (;;) {
    const int16_t remembered = a.FormNumber;
    ChooseFormTitle(a, "          J/C Invoice Forms           ", "Please select output form", a.FormNumber,
                    a.FormTitle);
    if (a.FormNumber == 0) return 0;
    RtColourSet44();
    RtPrintAt(16, 25, rt::Fit(a.FormTitle, 40));
    if (a.FormNumber == remembered && a.FormPage == 1) return 1;
    LoadPage(a, 1);
    if (PrepareAcceptedForm(a)) return 1;
  }
}

int SelectPrinter(forms::FormsCommon& area, const std::string& help, std::string& name, std::string& code) {
  const std::vector<forms::PrinterEntry> printers = forms::LoadPrinterList(area);
  if (printers.empty()) {
    name = forms::kDefaultPrinterName;
    code = forms::kDefaultPrinterCode;
    if (area.PrinterPort.empty()) area.PrinterPort = kPrinterFileName;
    return 1;
  }
  ShowHelpLine(help);
  std::vector<std::string> names;
  for (const forms::PrinterEntry& p : printers) names.push_back(p.name);
  std::string state = "!";
  int chosen = 0;
  forms::PickList(kListTop, 23, kListRows, kListColours, "          SELECT PRINTER          ", {names}, 1, 0,
                  state, name, chosen);
  if (chosen <= 0) return 0;
  const forms::PrinterEntry& p = printers[static_cast<size_t>(chosen - 1)];
  name = p.name;
  code = p.code;
  int16_t status = 0;
  forms::LoadPrinterDefinition(area, code, status);
  return chosen;
}

void CheckOutputFileName(const std::string& name, std::string& message) {
  static const std::string kAllowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-";
  message.clear();
  if (name.empty()) {
    message = "Please enter a file name.~";
    return;
  }
  const size_t bad = name.find_first_not_of(kAllowed);
  if (bad == std::string::npos) return;
  message = "Illegal character in file name.~  " + name + "~ " + std::string(bad + 1, ' ') + '\x18' + "~";
}

int SelectOutputDevice(FrontEnd& fe) {
  forms::FormsCommon& a = fe.area;
  struct Device {
    const char* text;
    const char* file;
  };
  static const Device kDevices[] = {{"PRINTER", kPrinterFileName}, {"SCREEN", "SCREEN.TMP"}, {"DISK", ""},
                                    {"VEN DTP", ""}};
  for (;;) {
    ShowHelpLine(std::string("<Home> <End> <") + '\x18' + "> <" + '\x19' +
                 ">=Move Window,      <Enter>=Select,      <Esc> = Back up");
    int device = 0;
    forms::CommaMenu(11, 26, kListColours, "OUTPUT SELECTION (QUILLSET)", "PRINTER,SCREEN,DISK,VEN DTP", 0, "",
                     device);
    if (device <= 0 || device > 4) return 0;
    const Device& d = kDevices[device - 1];
    fe.device_text = d.text;
    std::string file = d.file;
    RtColourSet44();
    RtPrintAt(17, 25, rt::Fit(fe.device_text, 40));
    bool backed_out = false;
    if (device >= 3) {
      for (;;) {
        ShowHelpLine("Please enter output file name <Esc> = Back up");
        std::string result, mode = "!";
        int entered = 0, exit = 0;
        forms::FieldEntry(18, 25, 8, 8, 0, file, result, entered, 0, exit, mode, "");
        if (exit == forms::exit_code::kEsc || exit == forms::exit_code::kBack) {
          backed_out = true;
          break;
        }
        file = rt::TrimRight(result);
        std::string message;
        CheckOutputFileName(file, message);
        if (message.empty()) break;
        screen::ErrorBox(message);
      }
    } else {
      RtColourSet44();
      RtPrintAt(18, 25, std::string(40, ' '));
    }
    if (backed_out) continue;
    if (device == 1) {
      if (SelectPrinter(a, "<Esc> = Previous Menu", fe.printer_name, fe.printer_code) == 0) continue;
      fe.device_text = std::string(d.text) + ": " + fe.printer_name;
      RtColourSet44();
      RtPrintAt(17, 25, rt::Fit(fe.device_text, 40));
    }
    a.OutputDevice = static_cast<int16_t>(device);
    a.OutputFile = file;
    return 1;
  }
}

}  // namespace printfront
