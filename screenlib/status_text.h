#pragma once

#include <string>

namespace screen {

// Returns the text of record-manager status `status` as the run time
// words it ("Unknown status" for a number without a text of its own).
std::string RecordManagerStatusText(int status);

}  // namespace screen
