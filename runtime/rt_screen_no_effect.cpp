// The services that have no effect in this run time: the programs call
// them, so they stand, and do nothing.
#include <cstdint>
#include <string>

#include "runtime/rt_screen.h"

void RtConsoleSel(int) {}
void RtExt04(const std::string&) {}
void RtExt09(int16_t&) {}
void RtExt13() {}
void RtExt20() {}
void RtExt28() {}
void RtExt3A(const std::string&) {}
void RtExt53() {}
