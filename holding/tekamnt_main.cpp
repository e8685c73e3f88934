/*
 * Starts the holding file maintenance by handing control to RunTekamnt.
 */
#include "holding/tekamnt.h"

int main() { holding::RunTekamnt(); }
