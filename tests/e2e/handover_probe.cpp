// HOA and HOB: the first writes into the hand-over area, the shared data
// area and a local file, then hands control to the second, which shows
// what it found and hands control back to the menu.
#include <string>

#include "frame/jobcost_area.h"
#include "runtime/rt.h"

namespace {

void WaitEnter() {
  std::string key;
  do {
    RtExt15(key);
  } while (key != "\r");
}

// A read on file 1, which the menu opened: the record, or the status.
std::string ReadOpenFile(int16_t operation) {
  std::string key(30, ' '), data(20, ' ');
  int16_t status = 0, state = 1;
  RtRecordCall(operation, status, key, 0, data, 1, state);
  return status == 0 ? "[" + data + "]" : "status " + std::to_string(status);
}

}  // namespace

int main() {
  frame::JobCostArea area;
  rt::Start(PROBE_NAME, &area);
  const std::string me = PROBE_NAME;
  RtClearScreen();
  RtPrintAt(1, 1, me + " RUNNING");
  if (me == "HOA") {
    RtPrintAt(2, 1, "RIGHT=[" + area.common.StatusText[0] + "] CODES=[" +
                        area.common.ModuleCodes + "] PATH0=[" + area.common.FilePath[0] + "]");
    area.mivo.NoKeyText = "FROM-A";
    area.common.RecordBuffer[13] = std::string("A\0B", 3);
    float offset = 0, segment = 0;
    RtSharedAreaAddr(offset, segment);
    RtPokeByte(segment, offset + 81, 7);
    RtSharedPutText(224, 8, "ZOOMNAME");
    RtSharedPutInt(502, -2);
    int err = RtOpenRandom(12, "W:\\SUITE\\WORK\\HOTEST.TMP", 10);
    if (err == 0) err = RtPutRecord(12, 2, "PERSIST");
    RtPrintAt(3, 1, "OPEN=" + std::to_string(err));
    RtPrintAt(4, 1, "FIRST=" + ReadOpenFile(12));
    WaitEnter();
    RtBeforeHandOver();
    RtHandOver("HOB.EXE");
  }
  std::string rec;
  int err = RtGetRecord(12, 2, rec);
  std::string zoom;
  RtSharedGetText(224, 8, zoom);
  int16_t popup = 0;
  RtSharedGetInt(502, popup);
  float offset = 0, segment = 0;
  RtSharedAreaAddr(offset, segment);
  RtPrintAt(2, 1, "NOKEY=[" + area.mivo.NoKeyText + "] BUF13=" +
                      std::to_string(area.common.RecordBuffer[13].size()));
  RtPrintAt(3, 1, "BYTE81=" + std::to_string(RtPeekByte(segment, offset + 81)) + " ZOOM=[" +
                      zoom + "] POPUP=" + std::to_string(popup));
  RtPrintAt(4, 1, "FILE12=" + std::to_string(err) + " [" + rec + "]");
  RtPrintAt(6, 1, "NEXT=" + ReadOpenFile(6));
  RtPrintAt(5, 1, "\xC9\xCD\xBB \x10 \xB0\xB1\xB2 \x18\x19");
  RtCloseRandom(12);
  WaitEnter();
  RtHandOver(area.common.FieldKeyTable[20] + "MENU");
}
