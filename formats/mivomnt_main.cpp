#include "formats/mivomnt.h"

int main() { formats::RunMivomnt(); }
