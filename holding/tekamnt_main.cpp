/*
 * Hands RunTekamnt to the frame's RunProgram, whose result becomes the exit code.
 */
#include "holding/tekamnt.h"
#include "frame/frame.h"

int main() { return frame::RunProgram(holding::RunTekamnt); }
