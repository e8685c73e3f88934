// The program: start, entry passes and the way out.
#include "inventory/duraent.h"

#include "frame/control_reads.h"
#include "frame/frame.h"
#include "frame/jobcost_config.h"
#include "frame/program_forms.h"
#include "inventory/line_layout.h"
#include "recman/status_codes.h"
#include "records/control_records.h"
#include "records/inventory_files.h"
#include "records/jobcost_files.h"
#include "runtime/text.h"
#include "screenlib/zoom_window.h"

namespace inventory {
namespace {

using frame::kLocalFile;
using frame::kRecordManagerFile;

const char* const kEnterTitle = "ENTER INV TO J/C TRANSACTIONS";
const char* const kCorrectTitle = "CORRECT INV TO J/C TRANSACTIONS";
const char* const kAccountsNotChecked = "NO ACCOUNT FILE OPEN - ACCOUNTS ARE NOT CHECKED  <Enter>=Continue";
const char* const kKeyHelp =
    "<F1>=Process, <F2>=Clear, <F3>=Repeat, <Home>,<End>,<PgUp>,<PgDn>, <Esc>=Exit";

// EntryMode 1 selects correct mode; every other value means plain entry.
bool CorrectMode(const frame::Frame& f) { return f.area.duraent.EntryMode == 1; }

// Reads the defaults record by its fixed key through key 0; the status of that one call decides
// between the record and an empty one.
void ReadDefaults(frame::Frame& f, DuraentState& s) {
  f.CurrentFile = kDefaultsFile;
  f.KeyBuffer = records::InventoryDefaultsRecord::kJobCostCode;
  f.KeyNumber = 0;
  f.RecordOp = recman::op::kGetEqual;
  f.CallRecordManager();
  // A missing record leaves the blank buffer: accounts off, no defaults,
  // every type allowed.
  const std::string record = f.RecordStatus == 0 ? f.RecordBuffer(kDefaultsFile) : std::string();
  const auto d = records::InventoryDefaultsRecord::Unpack(record);
  s.AccountsOn = d.accounts_on == "Y";
  // The fits keep the widths the state starts with, 8, 8 and 15 characters, so a missing record
  // still leaves full-length blank fields.
  s.DefaultWipAccount = rt::Fit(d.default_wip_account, 8);
  s.DefaultPurchaseAccount = rt::Fit(d.default_purchase_account, 8);
  s.AllowedTypeCodes = rt::Fit(d.allowed_types, 15);
}

// JCONE borrows the file number that the job master gets afterwards in Start, so it has to be
// closed again before this returns. The levels are checked before anything of them reaches the
// state.
void ReadConfiguration(frame::Frame& f, DuraentState& s) {
  f.OpenFile(kJobFile, "JCONE", kRecordManagerFile, records::kControlRecordLength);
  frame::JobCostConfig config;
  f.Trapped(2, [&] {
    frame::LoadJobLevels(frame::ReadControlRecord(f, kJobFile, "R2"), config);
    frame::LoadCostTypes(frame::ReadControlRecord(f, kJobFile, "R3"), config);
  });
  const std::string fault = frame::JobLevelsFault(config);
  if (!fault.empty()) frame::RefuseLevels(f, fault);
  f.Trapped(3, [&] {
    f.CurrentFile = kJobFile;
    f.CloseDataFile();
  });
  s.LevelLength = config.LevelLength;
  s.LevelShortCaption = config.LevelShortCaption;
  s.CostTypeCode = config.CostTypeCode;
  s.CostTypeText = config.CostTypeName;
  s.CostTypeClass = config.CostTypeClass;
}

// Get-first ignores the blank key and takes the lowest record of key 0; its first five bytes are
// the location. An empty file or a failed read gives "00000".
void ReadDefaultLocation(frame::Frame& f, DuraentState& s) {
  f.CurrentFile = kLocationFile;
  f.KeyBuffer = std::string(5, ' ');
  f.KeyNumber = 0;
  f.RecordOp = recman::op::kGetFirst;
  f.CallRecordManager();
  s.DefaultLocation = f.RecordStatus == 0 ? f.RecordBuffer(kLocationFile).substr(0, 5) : "00000";
}

// The order matters: the field table and the job levels have to be in the state before LayOutLine,
// and the transaction and work files have to be open before LoadSelection.
void Start(frame::Frame& f, DuraentState& s) {
  frame::DuraentTail& tail = f.area.duraent;
  tail.ScreenTitle = CorrectMode(f) ? kCorrectTitle : kEnterTitle;
  f.ProgramTitle = tail.ScreenTitle;
  // One flag alone is not enough; both have to be 1.
  s.EmptyBeforeRecording = tail.InitFileFlagA == 1 && tail.InitFileFlagB == 1;
  s.KeyHelp = kKeyHelp;
  ReadLineFieldTable(s);
  f.Trapped(1, [&] { ReadDefaults(f, s); });
  ReadConfiguration(f, s);
  f.OpenFile(kJobFile, "JCJOBMST", kRecordManagerFile, records::JobMasterRecord::kLength);
  f.OpenFile(kLevelFile, "JCLVLUNT", kRecordManagerFile, records::LevelDescriptionRecord::kLength);
  LayOutLine(s);
  f.Trapped(4, [&] { ReadDefaultLocation(f, s); });
  f.OpenFile(kTransactionFile, records::InventoryTransaction::kFileName, kRecordManagerFile,
             records::InventoryTransaction::kLength);
  f.OpenFile(kWorkFile, "IVTRAN.TMP", kLocalFile, records::InventoryTransaction::kLineLength);
  // Index 0 stays unused. The blank page and the counts are set before LoadSelection, which puts
  // its own first page and page count in their place.
  for (int i = 1; i <= kLinesPerPage; ++i) s.PageLine[static_cast<size_t>(i)] = BlankLine();
  s.CurrentPage = 1;
  s.PageCount = 1;
  if (CorrectMode(f)) f.Trapped(5, [&] { LoadSelection(f, s); });
  // Without the account file every account would be taken unchecked:
  // the user is told once, before the first page.
  if (s.AccountsOn && f.FilePath(kAccountFile).empty())
    f.ShowReverseMessageAndWait(kAccountsNotChecked, false);
}

}  // namespace

// Each round shows the page, runs the editor and then leaves or records. The editor ends both on
// Esc and on F1, so the last key tells them apart.
void RunDuraent() {
  frame::JobCostArea area;
  frame::Frame f(area, frame::DuraentForm());
  f.ProgramStart();
  DuraentState s;
  Start(f, s);
  for (;;) {
    f.Trapped(6, [&] {
      ShowTransactionPage(f, s);
      ShowPageLines(f, s);
      TransactionEntryLoop(f, s);
    });
    // Nothing after this block holds Esc back from recording, so the round relies on
    // TransferControl leaving the program.
    if (s.LastKey == f.common.KeyEscape) {
      f.NextProgram = "MERKAS";
      f.TransferControl();
    }
    // When recording did not commit, the lines are kept and the editor opens on them again, so the
    // user can correct them and press F1 once more.
    if (RecordEntries(f, s) != 0) continue;
    if (CorrectMode(f)) {
      f.NextProgram = "DOBRELAS";
      f.TransferControl();
    }
    // Plain entry starts over with one blank page. With PageCount back at 1, the pages just
    // recorded no longer count.
    for (int i = 1; i <= kLinesPerPage; ++i) s.PageLine[static_cast<size_t>(i)] = BlankLine();
    s.CurrentPage = 1;
    s.PageCount = 1;
  }
}

}  // namespace inventory
