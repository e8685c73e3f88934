// TEKAMNT's start and its action loop: the selection, the field table, the
// files, and Add, Change, Delete, Inquire, First, Last, Next and Prior on
// the kept file.
#include "holding/tekamnt.h"

#include <memory>
#include <vector>

#include "frame/common_functions.h"
#include "frame/program_forms.h"
#include "frame/record_reads.h"
#include "records/control_records.h"
#include "records/jobcost_files.h"
#include "recman/status_codes.h"
#include "runtime/rt.h"
#include "runtime/rt_error.h"
#include "runtime/text.h"
#include "screenlib/message_box.h"
#include "screenlib/status_text.h"

namespace holding {
namespace {

using namespace recman::op;
using recman::status::kConflict;
using recman::status::kEndOfFile;
using recman::status::kOk;

using frame::kRecordManagerFile;

// The numbers after the title are the first job entry (3), the first job level (1), the record
// length and the key count (2). A first job entry above 0 also makes RunTekamnt read the job
// levels and open the job and level files.
const Selection kSelections[] = {
    {1, records::HoldRecord::kFileName, kKeptFile, "A/P TO J/C HOLDING FILE MAINTENANCE", 3, 1,
     records::HoldRecord::kLength, 2},
};

// The files the run opened, for the transfer of control.
struct OpenedFiles {
  // Stands for the job file and the level file together; RunTekamnt sets it once both are open.
  bool job = false;
  bool kept = false;
};

// Cuts the trailing blanks of a label for quoting in a message. A label of blanks alone keeps one
// blank, and an empty one stays empty.
std::string LabelUpToLastCharacter(const std::string& label) {
  const std::string trimmed = rt::TrimRight(label);
  return trimmed.empty() ? label.substr(0, 1) : trimmed;
}

// Works only while JCONE is open as kTableFile. The status of the read is handed on to
// GetRecordBody, not checked here.
std::string ReadControlBody(frame::Frame& f, const char* code) {
  const int16_t status = frame::ReadRecord(f, kTableFile, kGetEqual, 0, code);
  return frame::GetRecordBody(f.RecordBuffer(kTableFile), status);
}

}  // namespace

const Selection* FindSelection(int number) {
  for (const Selection& s : kSelections)
    if (s.number == number) return &s;
  return nullptr;
}

// Selection 1 gives the prefix followed by M001.DAT.
std::string FieldTableFileName(const std::string& prefix, int selection) {
  return prefix + "M" + frame::ZeroPadNumber(std::to_string(selection), 3) + ".DAT";
}

// The engine is handed no_program, which the class declares before it and which is therefore built
// first; the order of the two members matters.
Tekamnt::Tekamnt(frame::Frame& frame) : f(frame), engine(frame, no_program) {}

// multi_record must be set before this call, because the key help depends on it, and ReadTable
// later takes action_bar from here.
void Tekamnt::SetupMaintenanceTexts() {
  no_key_text = "No key given";
  not_found_text = "Record not found";
  start_text = "Start";
  end_text = "End";
  quote_text = "\"";
  key_not_found_text = std::string(25, ' ') + "<< KEY NOT FOUND >>";
  const std::string& d = f.common.Today;
  // Takes the digit pairs at 1, 4 and 7 and drops the separators between them: 12-31-99 becomes
  // 123199, the six characters a date's three entries hold.
  today = records::GetText(d, 1, 2) + records::GetText(d, 4, 2) + records::GetText(d, 7, 2);
  key_help = multi_record
                 ? "<F1>=Process, <F2>=Clear Screen, <F9> <F10>=Select Action, <Esc>=Return to Menu"
                 : "<F1>=Process,  <F2>=Clear Screen,  <Esc>=Return to Menu";
  engine.key_help[1] = key_help;
  engine.pass_screen = 1;
  action_bar = " Add  Change  Delete  Inquire  First  Last  Next  Prior ";
  engine.SetProgramIdentity("TEKAMNT ");
}

// Needs selection, multi_record and action_bar to be set. The limits passed on come from the
// selection, so the table is checked against the record it has to describe.
bool Tekamnt::ReadTable(const std::vector<std::string>& lines) {
  TableLimits limits;
  limits.multi_record = multi_record;
  limits.record_length = selection->record_length;
  limits.key_count = selection->key_count;
  limits.first_job_entry = selection->first_job_entry;
  const std::optional<TableFault> fault = ReadFieldTable(lines, limits, table);
  if (fault) {
    screen::ErrorBox(TableFaultText(FieldTableFileName(f.AppPrefix(), selection_number), *fault));
    return false;
  }
  // With several records, entry 1 is overwritten as the action field whatever the table file said
  // of it. Its single character at image position 1 is the letter Run reads as image[0].
  if (multi_record) {
    FieldTableEntry& a = table[1];
    a.label = action_bar;
    a.row = 3;
    a.label_column = 12;
    a.length = 1;
    a.type = kText;
    a.image_position = 1;
    a.value_column = 71;
    a.key_number = kNotAKey;
  }
  // Replaces the selection's built-in title, which RunTekamnt had set in case the table is
  // refused.
  f.ProgramTitle = table.title;
  return true;
}

// The caller puts the text into f.MessageText first. Keys other than Enter are read and dropped,
// and row 25 is blank afterwards.
void Tekamnt::ShowMessageAndWait() {
  f.PrepareWarning();
  f.UseNormalColours();
  screen::ScreenEngine::PrintClipped(25, 1, rt::Fit(f.MessageText, 79));
  // Written over the padded message, so message text from column 61 on is covered.
  screen::ScreenEngine::PrintClipped(25, 61, "<Enter>=Continue ");
  do {
    f.GetKey();
  } while (f.KeyAnswer != f.common.KeyEnter);
  RtPrintAt(25, 1, std::string(79, ' '));
}

// Expects the kept file's buffer to hold a record just read. While verify is set, a code that is
// not found is neither reported nor left as an error, so a record with an outdated code can still
// be shown. record_shown comes last and opens the way for Change and Delete.
void Tekamnt::ReadRecordIn() {
  WorkRecord = rt::Fit(f.RecordBuffer(kKeptFile), selection->record_length);
  RecordToFieldValues(table, WorkRecord, values);
  ShowAllFields();
  verify = true;
  VerifyLookUps();
  verify = false;
  record_shown = true;
}

// Each pass takes one action from the entry loop and carries it out. A return inside the trapped
// block ends just that action, and the loop then asks for the next one; Escape leaves through
// TransferControl.
void Tekamnt::Run() {
  const auto wait = [&](const std::string& text) {
    f.MessageText = text;
    ShowMessageAndWait();
  };
  const auto status_text = [&](int status) { wait(screen::RecordManagerStatusText(status)); };
  const auto call = [&](int16_t op) {
    f.CurrentFile = kKeptFile;
    f.RecordOp = op;
    f.CallRecordManager();
  };
  for (;;) {
    MarkKeyFields();
    // Keeps the key as the last action left it. Change, Delete, Next and Prior put it back before
    // their call, so that they work from that record whatever was typed since.
    SavedKeyNumber = f.KeyNumber;
    SavedKey = f.KeyBuffer;
    RecordEntryLoop();
    const char letter = image.empty() ? ' ' : image[0];
    f.MessageLineMode = 1;
    f.MessageText = "";
    f.MessageLine();
    if (exit_key == f.common.KeyEscape) f.TransferControl();
    ScreenToFieldValues(table, image, values);
    f.CurrentFile = kKeptFile;
    // A read-only user is stopped before anything is converted or written; the reading actions go
    // on.
    if (f.UserIsReadOnly() && (letter == 'D' || letter == 'C' || letter == 'A')) {
      f.AccessDenied();
      continue;
    }
    f.Trapped(10, [&] {
      switch (letter) {
        case 'I': {
          // Cleared before the search, so that after a failed Inquire there is no record for
          // Change or Delete to act on.
          record_shown = false;
          key_entry = BuildKeyFromFields();
          if (f.KeyNumber == kNotAKey) return wait(no_key_text);
          // A copy of the typed key is needed because the call below puts the key of the record it
          // found into KeyBuffer.
          std::string compare = f.KeyBuffer;
          // A key built from entry 2 is compared over that entry's length alone; whatever follows
          // it in the key need not match.
          if (key_entry == 2 && selection->first_job_entry > 0)
            compare = compare.substr(0, static_cast<size_t>(table[2].length));
          call(kGetGreaterOrEqual);
          if (f.RecordStatus != kOk && f.RecordStatus != kEndOfFile) return status_text(f.RecordStatus);
          if (f.RecordStatus == kEndOfFile) return wait(not_found_text);
          // The search returns the next higher key when there is no exact one, so the found key
          // must begin with the typed text: AB accepts ABC but refuses AC.
          const size_t l = rt::TrimRight(compare).size();
          if (compare.compare(0, l, records::GetText(f.KeyBuffer, 1, static_cast<int>(l))) != 0)
            return wait(not_found_text);
          return ReadRecordIn();
        }
        case 'A': {
          FieldValuesToRecord(table, values, WorkRecord);
          f.KeyNumber = SavedKeyNumber;
          f.KeyBuffer = rt::Fit(SavedKey, frame::kKeyWidth);
          // Entry 2 supplies the new record's key, so a blank text or a zero there is refused
          // before the insert.
          const FieldTableEntry& first = table[2];
          const bool blank = IsNumberType(first.type) ? values.number[2] == 0 : rt::IsBlank(values.text[2]);
          if (blank) return wait("BAD " + first.label);
          f.KeyBuffer = KeyValue(table, 2, values);
          f.RecordBuffer(kKeptFile) = WorkRecord;
          call(kInsert);
          // A conflict can be flagged apart from the status, so both are tested, and the conflict
          // is the one named when it is set.
          if (f.RecordStatus != kOk || f.UpdateConflictMet)
            return status_text(f.UpdateConflictMet ? kConflict : f.RecordStatus);
          record_shown = true;
          break;
        }
        case 'C': {
          // Without a record on the screen the saved key could belong to some other record.
          if (!record_shown) return wait(no_key_text);
          FieldValuesToRecord(table, values, WorkRecord);
          f.RecordBuffer(kKeptFile) = WorkRecord;
          f.KeyNumber = SavedKeyNumber;
          f.KeyBuffer = SavedKey;
          call(kUpdate);
          // A Change that did not write is never reported as done.
          if (f.RecordStatus != kOk || f.UpdateConflictMet)
            return status_text(f.UpdateConflictMet ? kConflict : f.RecordStatus);
          break;
        }
        case 'D': {
          if (!record_shown) return wait(no_key_text);
          f.KeyNumber = SavedKeyNumber;
          f.KeyBuffer = SavedKey;
          call(kDelete);
          if (f.RecordStatus != kOk || f.UpdateConflictMet)
            return status_text(f.UpdateConflictMet ? kConflict : f.RecordStatus);
          // Bars a second Delete or a Change until another record is shown. Next and Prior do not
          // look at this flag and go on from the saved key.
          record_shown = false;
          break;
        }
        case 'N':
        case 'P': {
          f.KeyBuffer = rt::Fit(SavedKey, frame::kKeyWidth);
          f.KeyNumber = SavedKeyNumber;
          // RunTekamnt starts with a blank key, so Next and Prior are refused until some action
          // has set one.
          if (rt::IsBlank(f.KeyBuffer)) return wait(no_key_text);
          record_shown = false;
          call(letter == 'N' ? kGetNext : kGetPrevious);
          if (f.RecordStatus == kOk) return ReadRecordIn();
          // Running off either end is told by direction and by the label of the entry the last key
          // was built from, as in End of key - "Vendor".
          if (f.RecordStatus == kEndOfFile)
            return wait((letter == 'N' ? end_text : start_text) + " of key - " + quote_text +
                        LabelUpToLastCharacter(table[key_entry].label) + quote_text);
          return status_text(f.RecordStatus);
        }
        case 'L':
        case 'F': {
          record_shown = false;
          key_entry = BuildKeyFromFields();
          // Unlike Inquire, First and Last need no typed key: without one they go by key 0.
          if (f.KeyNumber == kNotAKey) {
            f.KeyNumber = 0;
            f.KeyBuffer = std::string(frame::kKeyWidth, ' ');
          }
          call(letter == 'L' ? kGetLast : kGetFirst);
          if (f.RecordStatus != kOk) return status_text(f.RecordStatus);
          return ReadRecordIn();
        }
        default:
          return wait("INVALID ACTION CODE");
      }
      RtPrintAt(25, 1, std::string(79, ' '));
    });
  }
}

// Sets up the run in a fixed order: selection, field table, job levels, data files, then the
// screen. Each step uses what the one before it has set, and a refusal hands control back before
// the kept file is opened.
void RunTekamnt() {
  frame::JobCostArea area;
  OpenedFiles opened;
  // The list of open files is worked out when control is transferred. The lambda holds `opened` by
  // reference, so it sees flags set later, and `opened` must outlive the frame.
  frame::Frame f(area, frame::TekamntForm([&opened](const frame::Frame&) {
    std::vector<int> files;
    if (opened.job) files = {kJobFile, kLevelFile};
    if (opened.kept) files.push_back(kKeptFile);
    return files;
  }));
  f.ProgramStart();
  Tekamnt p(f);
  p.selection_number = RtPeekByte(area.common.SharedAreaSegment,
                                  area.common.SharedAreaOffset + kSelectionByte);
  p.multi_record = p.selection_number < kSelectionThreshold;
  p.SetupMaintenanceTexts();
  p.selection = FindSelection(p.selection_number);
  if (p.selection == nullptr) {
    f.MessageText = "INVALID FILE SPECIFICATION";
    f.MessageWindowSwitchA = 1;
    f.MessageWindowSwitchC = 1;
    f.MessageWindow();
    f.MessageText = "ABORTING";
    f.MessageWindowRow += 2;
    f.MessageWindowHold = 0;
    f.MessageWindowSwitchA = 1;
    f.MessageWindow();
    // Nothing below may run after this, since the selection is dereferenced next.
    f.TransferControl();
  }
  const Selection& s = *p.selection;
  f.ProgramTitle = s.title;

  std::vector<std::string> lines;
  f.Trapped(kTableFile, [&] {
    // The read returns an error number; raising it inside the trap sends it the way of the other
    // run-time errors.
    const int error = RtReadTextFile(FieldTableFileName(f.AppPrefix(), p.selection_number), lines);
    if (error != 0) rt::RaiseRuntimeError(error);
  });
  if (!p.ReadTable(lines)) f.TransferControl();

  // A job-number structure the program cannot use is told before any file
  // of the selection is opened.
  if (s.first_job_entry > 0) {
    f.OpenFile(kTableFile, "JCONE", kRecordManagerFile, records::kControlRecordLength);
    f.Trapped(2, [&] {
      frame::LoadJobLevels(ReadControlBody(f, "R2"), p.config);
      frame::LoadCostTypes(ReadControlBody(f, "R3"), p.config);
      f.CurrentFile = kTableFile;
      // JCONE and the job file share file number 23, so JCONE has to be closed before the job file
      // is opened.
      f.CloseDataFile();
    });
    const std::string fault = frame::JobLevelsFault(p.config);
    if (!fault.empty()) {
      screen::ErrorBox(fault + "~");
      f.TransferControl();
    }
  }

  f.OpenFile(s.file_number, s.file, kRecordManagerFile, s.record_length);
  // Set after the open, so that a transfer of control during it does not list the file.
  opened.kept = true;
  f.CurrentFile = kKeptFile;
  p.WorkRecord = std::string(static_cast<size_t>(s.record_length), ' ');
  if (s.first_job_entry > 0) {
    f.OpenFile(kJobFile, records::JobMasterRecord::kFileName, kRecordManagerFile,
               records::JobMasterRecord::kLength);
    f.OpenFile(kLevelFile, records::LevelDescriptionRecord::kFileName, kRecordManagerFile,
               records::LevelDescriptionRecord::kLength);
    opened.job = true;
    p.job_files_open = true;
    // Comes before the image is sized and the screen painted, because it changes the lengths,
    // labels and positions of the job entries.
    p.ApplyJobLevels();
    SetupCostTypeChoices(p.choices, p.config, area.common);
  }
  SetupCodeChoiceSets(p.choices, area.common);
  f.CurrentFile = kKeptFile;
  f.KeyNumber = 0;
  f.KeyBuffer = std::string(frame::kKeyWidth, ' ');
  p.image = std::string(static_cast<size_t>(p.table.ImageLength()), ' ');
  p.PaintScreen();
  p.Run();
}

}  // namespace holding
