#include "posting/mivopost.h"

int main() {
  frame::JobCostArea area;
  posting::PostingProgram program(area);
  program.PostInvoices();
}
