#include "frame/mivo.h"

int main() { frame::RunMivo(); }
