// ZOOMPROBE: opens a zoom window for a name its definition file does not
// hold, so that the window starts the zoom-definition program, and shows
// what came back.
#include <string>

#include "runtime/rt.h"
#include "screenlib/zoom_window.h"

int main(int argc, char** argv) {
  rt::Start("ZOOMPROBE", nullptr);
  screen::SetZoomFile("PROBE");
  RtClearScreen();
  RtPrintAt(1, 1, "ZOOMPROBE RUNNING");
  std::string result = "UNCHANGED";
  int16_t unused = 0;
  screen::Zoom(argc > 1 ? argv[1] : "MIVOMNT 000003002", "", result, "", unused);
  RtPrintAt(2, 1, "RESULT=[" + result + "]");
  std::string key;
  RtExt15(key);
  RtEnd();
}
