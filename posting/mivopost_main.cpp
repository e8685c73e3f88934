#include "frame/frame.h"
#include "posting/mivopost.h"

int main() {
  return frame::RunProgram([] {
    frame::JobCostArea area;
    posting::PostingProgram program(area);
    program.PostInvoices();
  });
}
