// Stand-ins for programs of the surrounding modules (the zoom-definition
// programs GALVER and GALVER1, the inventory list program DOBRELAS): each
// shows its name and what it was given, and returns on Enter or Esc.
#include <string>

#include "runtime/rt.h"

#ifndef STANDIN_NAME
#error "STANDIN_NAME must name the program"
#endif

int main(int argc, char** argv) {
  rt::Start(STANDIN_NAME, nullptr);
  std::string args;
  for (int i = 1; i < argc; ++i) args += (i > 1 ? " " : "") + std::string(argv[i]);
  RtSetColours(15, 1);
  RtClearScreen();
  RtDrawBox(9, 15, 50, 6);
  RtPrintAt(10, 17, std::string(STANDIN_NAME) + " - program of another module");
  RtPrintAt(11, 17, "Started with: " + (args.empty() ? std::string("(nothing)") : args));
  RtPrintAt(13, 17, "Press <Enter> or <Esc> to return");
  std::string key;
  do {
    RtExt15(key);
  } while (key != "\r" && key != "\x1b");
  RtEnd();
}
