// What the menus put into the job-cost hand-over area and the shared data
// area before they start a program: every variable of the common part that
// no program writes, FilePath(0) and the drive table.
#pragma once

#include <string>

#include "frame/jobcost_area.h"
#include "runtime/settings.h"

namespace outside {

// Where the drive table starts in the shared data area.
constexpr int kDriveTableOffset = 20;

// Fills the common part for the application whose prefix is app_prefix
// ("AR" receivables, "IV" inventory) and whose module code comes first in
// ModuleCodes. Also writes the drive table. Element 0 of StatusText gets
// the user's right from the settings again on every call.
void FillCommonPart(frame::JobCostCommon& common, const rt::Settings& settings,
                    const std::string& app_prefix);

// The key strings the menus hand to the programs.
std::string ExtendedKey(int scan_code);

}  // namespace outside
