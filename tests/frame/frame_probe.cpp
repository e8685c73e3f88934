// FRTESTA and FRTESTB: two small programs of the job-cost family that only
// the tests start. FRTESTA opens its files through the frame and then does
// what the key typed asks: a record-manager call on file 13 (whose status
// the test arms), a trapped error, a second open of file 13, a quiet call,
// or the hand-over to FRTESTB with the files still open. FRTESTB reads the
// open file and returns to the menu, closing the files.
#include <string>

#include "frame/frame.h"
#include "runtime/rt.h"

namespace {

const std::string kMe = PROBE_NAME;

frame::ProgramForm ProbeForm() {
  frame::ProgramForm form;
  form.name = kMe;
  form.reattach_at_start = kMe == "FRTESTA";
  form.exit_message = [](const frame::Frame& f) {
    return std::string(f.NextProgram == "FRTESTB" ? "TRANSFERRING CONTROL"
                                                   : "RETURNING TO MENU");
  };
  form.files_to_close = [](const frame::Frame& f) {
    return f.NextProgram == "FRTESTB" ? std::vector<int>{} : std::vector<int>{13, 14, 15};
  };
  return form;
}

void Show(frame::Frame& f, int row, const std::string& text) {
  f.CursorRow = static_cast<int16_t>(row);
  f.CursorColumn = 1;
  f.MoveCursor();
  f.MessageText = text;
  f.ShowText();
}

void GetOnFile13(frame::Frame& f, int row) {
  f.CurrentFile = 13;
  f.RecordOp = 5;
  f.KeyBuffer = "C0001";
  f.KeyNumber = 0;
  f.CallRecordManager();
  std::string record = f.RecordBuffer(13);
  Show(f, row, "STATUS=" + std::to_string(f.RecordStatus) + " CONFLICT=" +
                   (f.UpdateConflictMet ? "1" : "0") + " RECORD=[" + record + "]");
}

void OpenFiles(frame::Frame& f) {
  f.CurrentFile = 13;
  f.FileName(13) = "ARCUST";
  f.FileStatus(13) = -1;
  f.OpenDataFile();
  f.CurrentFile = 14;
  f.FileName(14) = "JCJOBMST";
  f.FileStatus(14) = -2;
  f.OpenDataFile();
  Show(f, 3, "BUFFER14=[" + f.BufferFilePath + "]");
  f.CurrentFile = 15;
  f.FileName(15) = "FRTEST.TMP";
  f.FileStatus(15) = -3;
  f.OpenDataFile();
}

}  // namespace

int main() {
  frame::JobCostArea area;
  frame::Frame f(area, ProbeForm());
  f.ProgramStart();
  f.ProgramTitle = "FRAME TEST " + kMe.substr(6);
  f.UseNormalColours();
  RtClearScreen();
  Show(f, 1, kMe + " RUNNING");
  if (kMe == "FRTESTB") {
    f.Trapped(1, [&] { GetOnFile13(f, 2); });
    Show(f, 3, "STATE14=" + std::to_string(f.FileStatus(14)) + " STATE15=" +
                   std::to_string(f.FileStatus(15)) + " PATH14=[" + f.FilePath(14) + "]");
    f.GetKey();
    f.TransferControl();
  }
  f.Trapped(2, [&] { OpenFiles(f); });
  Show(f, 2, "LENGTHS=" + std::to_string(static_cast<int>(f.RecordLength(13))) + "," +
                 std::to_string(static_cast<int>(f.RecordLength(14))) + "," +
                 std::to_string(static_cast<int>(f.RecordLength(15))) + " STATE14=" +
                 std::to_string(f.FileStatus(14)));
  int row = 4;
  for (;;) {
    f.GetKey();
    if (f.KeyAnswer == "g") {
      f.Trapped(3, [&] { GetOnFile13(f, row); });
    } else if (f.KeyAnswer == "q") {
      f.QuietStatusFlag = 1;
      f.Trapped(4, [&] { GetOnFile13(f, row); });
    } else if (f.KeyAnswer == "t") {
      int runs = 0;
      f.Trapped(5, [&] {
        ++runs;
        if (runs == 1) rt::RaiseRuntimeError(11);
        Show(f, row, "TRAPPED STATEMENT RAN " + std::to_string(runs) + " TIMES");
      });
    } else if (f.KeyAnswer == "o") {
      f.CurrentFile = 13;
      f.FileStatus(13) = -1;
      f.Trapped(6, [&] { f.OpenDataFile(); });
    } else if (f.KeyAnswer == "h") {
      f.NextProgram = "FRTESTB";
      f.TransferControl();
    } else if (f.KeyAnswer == f.common.KeyEscape) {
      f.TransferControl();
    }
    row = row < 22 ? row + 1 : 4;
  }
}
