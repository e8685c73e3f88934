// The print front end MIVOIVPT: the print parameters, the form, the output
// device, the hand-over to the print runs MIVOIVP1 and MIVOIVP2 with their
// action code, and the exit code it leaves the menu at place 450.
#pragma once

#include <string>

#include "formslib/forms_area.h"

namespace printfront {

// The program's own state besides the hand-over area.
struct FrontEnd {
  forms::FormsCommon area;
  std::string utility_dir;   // the run time's utility subdirectory name
  std::string root_dir;      // drive letter, colon and path
  std::string printer_name;
  std::string printer_code;
  std::string device_text;
};

// The local file number of the printed-invoice list while it is emptied.
inline constexpr int kPrintListFile = 2;

// ---- Screens (front_screens.cpp) ------------------------------------------

// Colours 7 on 0, the title box, the selection panel with `subtitle` in
// row 7 and the values of the parameters, form and output, and the rule
// line of row 24.
void ShowTitle(const FrontEnd& fe, const std::string& subtitle);
// Row 25: `text` centred in 80 columns.
void ShowHelpLine(const std::string& text);
// The output-processing box over rows 19-23, where the print runs write
// their progress.
void ShowOutputProcessingBox();
// The "Print Detail" box at (top, left) and the page asked in it: exit 1
// at Esc (page unchanged), else 255 and page the digit typed.
void AskDetailStartPage(int top, int left, int& exit, int16_t& page);
// The "Reprint Invoices" box at (top, left): first and last invoice (five
// blanks for an open end) and the next invoice number. cancelled -1 at Esc,
// 0 after Enter on the next number.
void AskReprintRange(forms::FormsCommon& area, int top, int left, int& cancelled, std::string& from,
                     std::string& to, std::string& next);

// ---- Form, printer and output (front_choices.cpp) -------------------------

// The next invoice number of ARONE "R9" (file ArOneFile) in five digits;
// "00001" when the record is missing.
std::string ReadNextInvoiceNumber(forms::FormsCommon& area);
// The form titles in a pick list: number and title of the chosen form, 0
// (title unchanged) when nothing was chosen.
void ChooseFormTitle(forms::FormsCommon& area, const std::string& heading, const std::string& help,
                     int16_t& number, std::string& title);
// Page `page` (1 summary, 2 detail) of form FormNumber loaded and sorted
// under its wait line, FormPage := page.
void LoadPage(forms::FormsCommon& area, int16_t page);
// True when the loaded page may be printed from (its master file is
// MIVOHDR) and has been prepared; else shows why not and forgets the
// form's number, so that a refused form is checked again, and refused,
// whenever it is chosen.
bool PrepareAcceptedForm(forms::FormsCommon& area);
// Field 5: a form chosen and its summary page loaded and prepared (1), or
// nothing chosen (0).
int SelectInvoiceForm(FrontEnd& fe);
// The printers of HOBSCAN in a pick list ("DEFAULT PRINTER" when there are
// none): 1 with name and code of the chosen one (its definition loaded),
// 0 at Esc.
int SelectPrinter(forms::FormsCommon& area, const std::string& help, std::string& name, std::string& code);
// message := "" for a usable output file name, else the text that says
// why not (an arrow under the first character that is not allowed).
void CheckOutputFileName(const std::string& name, std::string& message);
// Field 6: the output device, its file name and the printer; 1 when chosen,
// 0 when backed out.
int SelectOutputDevice(FrontEnd& fe);

// ---- The program (front_end.cpp) ------------------------------------------

// The directories and file names of the first start: PrintListPath on the
// drive of AppCode + "W", OutputDir, the form file names.
void SetDirectories(FrontEnd& fe);
// Closes printer channel 1 when the output device is the printer, and
// ends every redirection of a printer port. The front end's own flow does
// not call it; it is the reset a print run's failure may use.
void CloseOutputAndResetPrinter(const forms::FormsCommon& area);
// The whole program after the run time's start; ends with RtEnd or a
// hand-over and does not return.
[[noreturn]] void RunFrontEnd(FrontEnd& fe);

}  // namespace printfront
