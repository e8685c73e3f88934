// POSTLIST: stands in for the print front end in the posting tests. It
// writes the printed-invoice list whose records (hex, one a line) the file
// that POSTLIST_RECORDS names holds, at the place where the job-cost frame
// opens the list as file 28, and leaves the exit code 0 at place 450, on
// which the menu starts posting.
#include <cstdlib>
#include <fstream>
#include <string>

#include "formslib/forms_area.h"
#include "frame/frame.h"
#include "outside/menu_area.h"
#include "recman/record_text.h"
#include "records/printed_list.h"
#include "runtime/rt.h"
#include "runtime/settings.h"

int main() {
  forms::FormsCommon forms;
  rt::Start("MIVOIVPT", &forms);
  frame::JobCostArea area;
  outside::FillCommonPart(area.common, rt::CurrentSettings(), "AR");
  frame::ProgramForm form;
  form.name = "MIVOIVPT";
  frame::Frame f(area, form);
  f.AttachSharedArea();
  constexpr int kListFile = 28;
  f.CurrentFile = kListFile;
  f.FileName(kListFile) = records::kPrintedListFileName;
  f.BuildDataFilePath();
  const std::string path = f.FilePath(kListFile) + "\\" + records::kPrintedListFileName;
  RtDeleteFile(path);
  RtOpenRandom(kListFile, path, records::kPrintedListRecordLength);
  const char* records_file = std::getenv("POSTLIST_RECORDS");
  std::ifstream in(records_file ? records_file : "");
  long n = 0;
  for (std::string line; std::getline(in, line);) {
    std::string record, error;
    if (recman::HexToRecord(line, &record, &error)) RtPutRecord(kListFile, ++n, record);
  }
  RtCloseRandom(kListFile);
  RtSharedPutText(450, 1, std::string(1, '\0'));
  RtEnd();
}
