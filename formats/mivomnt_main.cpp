#include "formats/mivomnt.h"
#include "frame/frame.h"

int main() { return frame::RunProgram(formats::RunMivomnt); }
