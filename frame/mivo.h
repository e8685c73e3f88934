// MIVO, the set-up of invoice entry: reads the job-cost configuration and
// the next TRANS number, opens the files of invoice entry under their fixed
// numbers, creates the scratch line file, builds the entry screens' tables
// and texts in its hand-over tail and hands control to MIVOBILL with the
// files left open. It has no dialogue; a job-number structure it cannot
// use (JCONE "R2" missing or damaged) is told on line 25 and sends the
// user back to the menu.
#pragma once

#include "frame/jobcost_area.h"

namespace frame {

// The tail's constants and texts, the screen tables that do not depend on
// the configuration, DaysBeforeMonth, the formula tables reset with the
// result names "LX1" ... "LX14" in BillingVarName(35-48), CurrentScreen 1.
void PrepareMivoTail(MivoTail& tail);

// The screen pages, the header parts' lengths and the blank entry records
// that MIVOBILL starts from.
void PrepareEntryRecords(MivoTail& tail);

// The program: never returns (it hands control on).
[[noreturn]] void RunMivo();

}  // namespace frame
