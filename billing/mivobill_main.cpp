#include "billing/mivobill.h"

int main() { billing::RunMivobill(); }
