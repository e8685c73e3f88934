#include "billing/cost_filter.h"

#include <vector>

#include "runtime/text.h"
#include "frame/frame.h"
#include "runtime/rt.h"
#include "runtime/rt_error.h"

namespace billing {

CostFilter ReadCostFilterFile(frame::Frame& f, const std::string& billing_key) {
  if (!IsFilterFileKey(billing_key)) return {};
  const std::string path =
      f.FilePath(kCustomerFile) + "\\" + CostFilter::kNamePrefix + billing_key;
  int16_t missing = 1;
  RtFileExists(path, missing);
  if (missing != 0) return {};
  std::vector<std::string> lines;
  const int error = RtReadTextFile(path, lines);
  if (error != 0) rt::RaiseRuntimeError(error);
  for (std::string& line : lines) line = rt::TrimRight(line);
  return CostFilter::FromLines(lines);
}

bool UsesHoldFile(const CostFilter& filter, frame::Frame& f) {
  return filter.WantsHoldCosts() && f.area.mivo.HoldFileOpen == 1 && f.FileStatus(kHoldFile) >= 1;
}

}  // namespace billing
