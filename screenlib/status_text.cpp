#include "screenlib/status_text.h"

#include "runtime/rt_screen.h"

std::string RecordManagerStatusText(int status) {
  std::string text;
  RtRecordStatusText(status, text);
  return text;
}
