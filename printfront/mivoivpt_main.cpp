// MIVOIVPT, the print front end. A run-time failure anywhere ends the
// program through one handler: a message box, every file closed, and exit
// code 1 for the menu, so that no failed run ever starts posting.
#include <string>

#include "formslib/edit_keys.h"
#include "formslib/record_layer.h"
#include "printfront/front_end.h"
#include "runtime/rt.h"
#include "screenlib/message_box.h"

int main() {
  static printfront::FrontEnd fe;
  rt::Start("MIVOIVPT", &fe.area);
  forms::SharedByte450(1);
  try {
    printfront::RunFrontEnd(fe);
  } catch (const rt::RuntimeError& e) {
    screen::ErrorBox("MIVOIVPT stopped: run-time error " + std::to_string(e.code) + "~~  " +
                     rt::RunTimeErrorText(e.code) + "~");
    forms::RmCloseAll(fe.area);
    RtCloseRandom(printfront::kPrintListFile);
    forms::SharedByte450(1);
    RtEnd();
  }
}
