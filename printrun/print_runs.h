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

// The record-manager file number of the numbering file that a run that
// numbers invoices holds open alone (records::kNumberingRunFileName).
inline constexpr int kNumberingRunFile = 5;

// Gives the invoice at hand its number from ARONE "R9", read under its
// lock: the higher of NextInvoiceNo and the stored counter, which moves
// past it in the same transaction, the caller's. NextInvoiceNo becomes the
// number after it. "" or, when nothing was given (a damaged counter, a
// failed read or write), the message for the user; the caller then undoes
// the transaction. `held_elsewhere`: the message is that another user holds
// "R9" (the caller may try again).
std::string TakeNextInvoiceNumber(forms::FormsCommon& area, std::string& number, bool& held_elsewhere);

// True when the invoice date (MMDDYY) is not after the billing date
// (YYMMDD). Two dates of six digits compare with the century window (YY
// below 50 is 20YY); any other text compares as YYMMDD text.
bool DueByBillingDate(const std::string& invoice_date, const std::string& billing_date_key);

// "Illegal action code:" and the code, on the screen.
void ShowIllegalActionCode(int code);

}  // namespace printrun
