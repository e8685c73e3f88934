/*
 * Runs the transaction entry under the frame; RunProgram's result is the exit code.
 */
#include "inventory/duraent.h"
#include "frame/frame.h"

int main() { return frame::RunProgram(inventory::RunDuraent); }
