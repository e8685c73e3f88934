/*
 * Process entry point: hands control to RunDuraent, which does not return.
 */
#include "inventory/duraent.h"

int main() { inventory::RunDuraent(); }
