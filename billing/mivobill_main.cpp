#include "billing/mivobill.h"
#include "frame/frame.h"

int main() { return frame::RunProgram(billing::RunMivobill); }
