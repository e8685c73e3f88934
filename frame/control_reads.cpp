#include "frame/control_reads.h"

#include "frame/frame.h"
#include "frame/jobcost_config.h"
#include "recman/status_codes.h"

namespace frame {

std::string ReadControlRecord(Frame& f, int number, const std::string& code) {
  f.CurrentFile = number;
  f.RecordOp = recman::op::kGetEqual;
  f.KeyBuffer = code;
  f.KeyNumber = 0;
  f.CallRecordManager();
  return GetRecordBody(f.RecordBuffer(number), f.RecordStatus);
}

void RefuseLevels(Frame& f, const std::string& why) {
  f.ShowReverseMessageAndWait(why + "  <Enter>=Menu", true);
  f.TransferControl();
}

}  // namespace frame
