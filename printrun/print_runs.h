// The print runs: MIVOIVP1 (summary pages: print action 1, reprint action
// 2), MIVOIVP2 (detail pages, action 3) and MIVOIVP3 (the viewer for
// screen, disk and desktop-publishing output). Each run gives the program
// to hand control to ("MIVOIVP3.EXE", "MIVOIVPT.EXE"), or "" when the
// program ends without handing control on.
#pragma once

#include <string>

#include "formslib/forms_area.h"

namespace printrun {

inline constexpr int kPrintListFile = 7;  // local file number of MIVOIVPP.TMP
inline constexpr int16_t kNoWaitLock = 2;

std::string RunSummaryPrint(forms::FormsCommon& area);
std::string RunDetailPrint(forms::FormsCommon& area);
std::string RunViewer(forms::FormsCommon& area);

// NextInvoiceNo := the next five digits ("99999" is followed by "00000");
// ARONE "R9" takes the new number when it is larger than the stored one.
// The record is inserted only when it is missing; a lock is tried again a
// bounded number of times; any other failure shows a message box.
void AdvanceNextInvoiceNumber(forms::FormsCommon& area);

// True when the invoice date (MMDDYY) is not after the billing date
// (YYMMDD). Two dates of six digits compare with the century window (YY
// below 50 is 20YY); any other text compares as YYMMDD text.
bool DueByBillingDate(const std::string& invoice_date, const std::string& billing_date_key);

// "Illegal action code:" and the code, on the screen.
void ShowIllegalActionCode(int code);

}  // namespace printrun
