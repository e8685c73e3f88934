#include "frame/mivo.h"
#include "frame/frame.h"

int main() { return frame::RunProgram(frame::RunMivo); }
