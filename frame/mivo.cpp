#include "frame/mivo.h"

#include <string>

#include "frame/billing_formula.h"
#include "frame/control_reads.h"
#include "frame/entry_field_tables.h"
#include "frame/frame.h"
#include "frame/invoice_entry_files.h"
#include "frame/jobcost_config.h"
#include "frame/program_forms.h"
#include "recman/status_codes.h"
#include "records/billing_format_record.h"
#include "records/control_records.h"
#include "records/invoice_record.h"
#include "records/jobcost_files.h"
#include "runtime/rt.h"

namespace frame {
namespace {


constexpr int kScratchRecords = 20;

constexpr int kHeaderPartOne = 317;
constexpr int kHeaderPartTwo = 883;
constexpr int kLinePart = 89;
constexpr int kFirstResultName = 35;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

bool HoldFileExists(Frame& f) {
  f.CheckedFileName = "TEKAHOLD";
  f.FileName(kHoldFile) = f.CheckedFileName;
  f.CurrentFile = kHoldFile;
  f.BuildDataFilePath();
  std::string work(512, ' ');
  int16_t result = 0;
  RtExt58(0, work, f.FilePath(kHoldFile) + "\\" + f.CheckedFileName + std::string(1, '\0'), result);
  f.FilePath(kHoldFile).clear();
  return result == 0;
}

void CreateScratchFile(Frame& f) {
  f.OpenFile(kScratchFile, "MIVOSC3.TMP", kLocalFile, records::kScratchLength);
  MivoTail& t = f.area.mivo;
  t.DetailScratch = std::string(records::kScratchLength, ' ');
  f.RecordBuffer(kScratchFile) = t.DetailScratch;
  for (int n = 1; n <= kScratchRecords; ++n) {
    f.Trapped(kScratchFile, [&] {
      const int error = RtPutRecord(kScratchFile, n, t.DetailScratch);
      if (error != 0) rt::RaiseRuntimeError(error);
    });
  }
}

}  // namespace

void PrepareMivoTail(MivoTail& t) {
  t.LineWidth = 80;
  t.RuleLine = Repeat("\xC4", 79);
  t.TypedNumberScale = 100000;
  t.StateCaption = "STATE:";
  t.CountryCaption = "COUNTRY:";
  t.EscToMenuText = "Press <ESC> to return to MENU";
  t.HeaderGridLineA = std::string(12, ' ') + "\xB3" + std::string(26, ' ') + "\xB3" +
                      std::string(9, ' ') + "\xB3";
  t.HeaderGridLineB = std::string(11, ' ') + "\xB3" + std::string(8, ' ') + "\xB3" +
                      std::string(11, ' ') + "\xB3" + std::string(15, ' ') + "\xB3" +
                      std::string(13, ' ') + "\xB3";
  t.NotFoundText = "RECORD NOT FOUND";
  t.NoKeyText = "NO KEY GIVEN";
  t.EndOfKeyText = "   END OF KEY - '";
  t.StartOfKeyText = "   START OF KEY - '";
  t.QuoteText = "'";
  BuildEntryScreenTables(t);

  formula::ResetFormulas(t.formulas);
  for (int k = 1; k <= records::kBillingLines; ++k)
    t.formulas.BillingVarName[kFirstResultName + k - 1] = "LX" + std::to_string(k);
  t.CurrentScreen = 1;
}

void PrepareEntryRecords(MivoTail& t) {
  t.ScreenPage[3] = 1;
  t.ScreenPageCount[3] = 1;
  t.HeaderPartOneLength = kHeaderPartOne;
  t.EntryRecord[1] = std::string(kHeaderPartOne, ' ');
  t.HeaderPartTwoLength = kHeaderPartTwo;
  t.EntryRecord[2] = std::string(kHeaderPartTwo, ' ');
  t.LinePartLength = kLinePart;
  for (int r = 3; r <= 20; ++r) t.EntryRecord[r] = std::string(kLinePart, ' ');
  t.CurrentScreen = 1;
}

void RunMivo() {
  JobCostArea area;
  Frame f(area, MivoForm());
  f.ProgramStart();
  f.ProgramTitle = "A/R -to- J/C INVOICE ENTRY";
  MivoTail& t = area.mivo;
  f.Trapped(1, [&] { PrepareMivoTail(t); });

  f.OpenFile(kJobCostControlFile, "JCONE", kRecordManagerFile, records::kControlRecordLength);
  JobCostConfig config;
  f.Trapped(2, [&] {
    LoadJobLevels(ReadControlRecord(f, kJobCostControlFile, "R2"), config);
    LoadCostTypes(ReadControlRecord(f, kJobCostControlFile, "R3"), config);
    LoadJobCostOptions(ReadControlRecord(f, kJobCostControlFile, "R9"), config);
  });
  const std::string fault = JobLevelsFault(config);
  if (!fault.empty()) RefuseLevels(f, fault);
  StoreJobCostConfig(config, t);
  f.Trapped(3, [&] {
    f.CurrentFile = kJobCostControlFile;
    f.CloseDataFile();
  });

  f.OpenFile(kJobMasterFile, "JCJOBMST", kRecordManagerFile, records::JobMasterRecord::kLength);
  f.OpenFile(kLevelFile, "JCLVLUNT", kRecordManagerFile, records::LevelDescriptionRecord::kLength);
  f.Trapped(4, [&] {
    t.CurrentScreen = 1;
    FitHeaderJobFields(t);
    t.CurrentScreen = 3;
    FitDetailColumns(t);
  });

  f.OpenFile(kJobIncomeFile, "JCINCMST", kRecordManagerFile, records::JobIncomeRecord::kLength);
  f.OpenFile(kCostMasterFile, "JCCSTMST", kRecordManagerFile, 87);
  f.OpenFile(kTransactionFile, "JCHSTTRN", kRecordManagerFile, records::CostTransactionRecord::kLength);
  f.OpenFile(kCostTotalsFile, "JCCSTTOT", kRecordManagerFile, 300);
  f.OpenFile(kReceivablesControlFile, "ARONE", kRecordManagerFile, records::kControlRecordLength);
  f.Trapped(5, [&] {
    f.CurrentFile = kReceivablesControlFile;
    f.RecordOp = recman::op::kGetEqual;
    f.KeyBuffer = "R9";
    f.KeyNumber = 0;
    f.CallRecordManager();
    t.InvoiceCounterValue =
        records::TransCounterFromControlRecord(f.RecordBuffer(kReceivablesControlFile), f.RecordStatus);
  });

  f.OpenFile(kInvoiceHeaderFile, "MIVOHDR", kRecordManagerFile, records::kHeaderLength);
  f.OpenFile(kInvoiceLineFile, "MIVOLIN", kRecordManagerFile, records::kLineLength);
  f.OpenFile(kFormatHeaderFile, "MIVOBIL1", kRecordManagerFile, records::kFormatHeaderLength);
  f.OpenFile(kFormatDetailFile, "MIVOBIL2", kRecordManagerFile, records::kFormatDetailLength);
  f.OpenFile(kDefaultsFile, "ARDEFLTS", kRecordManagerFile, 140);

  bool hold_exists = false;
  f.Trapped(6, [&] { hold_exists = HoldFileExists(f); });
  if (hold_exists) {
    f.OpenFile(kHoldFile, "TEKAHOLD", kRecordManagerFile, records::HoldRecord::kLength);
    t.HoldFileOpen = 1;
  }

  CreateScratchFile(f);
  PrepareEntryRecords(t);
  f.NextProgram = "MIVOBILL";
  f.TransferControl();
}

}  // namespace frame
