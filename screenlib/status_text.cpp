#include "screenlib/status_text.h"

#include "runtime/rt_screen.h"

namespace screen {

std::string RecordManagerStatusText(int status) {
  std::string text;
  RtRecordStatusText(status, text);
  return text;
}

}  // namespace screen
