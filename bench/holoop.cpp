// HOLOOP: hands control to itself until the count in the shared data area
// runs out, then returns to the waiting driver.
#include "frame/jobcost_area.h"
#include "runtime/rt.h"

int main() {
  frame::JobCostArea area;
  rt::Start("HOLOOP", &area);
  int16_t left = 0;
  RtSharedGetInt(900, left);
  RtSharedPutInt(900, static_cast<int16_t>(left - 1));
  if (left > 1) RtHandOver("HOLOOP");
  RtEnd();
}
