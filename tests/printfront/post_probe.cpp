// Stands in for the posting program MIVOPOST in the tests of the print
// front end: it opens the printed-invoice list through the frame, as
// posting does (file 28, a local file of 10-byte records), writes the host
// path it reached and the list's count to the file POSTPROBE_OUT names,
// and returns to the menu.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/frame.h"
#include "records/printed_list.h"
#include "runtime/rt.h"

namespace {

constexpr int kListFile = 28;

}  // namespace

int main() {
  frame::JobCostArea area;
  frame::ProgramForm form;
  form.name = "MIVOPOST";
  form.exit_message = [](const frame::Frame&) { return std::string("RETURNING TO MENU"); };
  form.files_to_close = [](const frame::Frame&) { return std::vector<int>{kListFile}; };
  frame::Frame f(area, form);
  f.ProgramStart();
  f.Trapped(1, [&] {
    f.OpenFile(kListFile, records::kPrintedListFileName, -3, records::kPrintedListRecordLength);
  });
  std::string host, head;
  rt::MapDosPath(f.FilePath(kListFile) + "\\" + f.FileName(kListFile), host);
  RtGetRecord(kListFile, 1, head);
  const records::PrintedListHead h = records::Unpack(records::PrintedListHeadLayout(), head);
  if (const char* path = std::getenv("POSTPROBE_OUT")) {
    if (FILE* out = std::fopen(path, "w")) {
      std::fprintf(out, "ListHostPath=[%s]\nListCount=[%d]\n", host.c_str(), h.count);
      std::fclose(out);
    }
  }
  f.TransferControl();
}
