#include "billing/engine_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "billing/jobcost_files.h"
#include "frame/jobcost_config.h"
#include "frame/program_forms.h"
#include "recman/file_description.h"
#include "recman/stat_buffer.h"
#include "recman/status_codes.h"
#include "records/billing_format_record.h"
#include "records/control_records.h"
#include "records/file_layouts.h"
#include "records/record_fields.h"
#include "runtime/rt.h"
#include "runtime/text.h"
#include "tests/e2e/harness.h"

namespace billing::testing {
namespace {

const char* const kDataDir = "C:\\SUITE\\DATA";
const char* const kScratchPath = "C:\\SUITE\\WORK\\MIVOSC3.TMP";

bool fault_injection = true;

// One installation for the process: the run-time reads its settings once.
// It is removed when the process ends.
const e2e::Installation& TheInstallation() {
  static const e2e::Installation installation(fault_injection ? "[test]\nfault_injection = true\n"
                                                              : "");
  static const bool home_set = ::setenv("SUITE_HOME", installation.home().c_str(), 1) == 0;
  (void)home_set;
  return installation;
}

int16_t Call(int16_t op, std::string& key, int16_t key_number, std::string& data, int file) {
  int16_t status = 0, state = 0;
  RtRecordCall(op, status, key, key_number, data, static_cast<int16_t>(file), state);
  return status;
}

void Require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("billing fixture: " + what);
}

}  // namespace

bool WithoutFaultInjection() {
  fault_injection = false;
  return true;
}

std::string LineText(const std::string& job, const std::string& date, const std::string& type,
                     const std::string& description, const std::string& document,
                     const std::string& reference, const std::string& units,
                     const std::string& amount) {
  return rt::Fit(job, 20) + rt::Fit(date, 6) + rt::Fit(type, 1) +
         rt::Fit(description, 30) + rt::Fit(document, 6) + rt::Fit(reference, 6) +
         rt::Fit(units, 10) + rt::Fit(amount, 10);
}

std::string BillingFixture::HostPath(const std::string& relative) {
  return TheInstallation().Path(relative);
}

BillingFixture::BillingFixture() : f(area, frame::MivobillForm()) {
  TheInstallation();
  area.common.Today = "03/15/25";
  area.common.FieldKeyTable[20] = "AR";
  f.FilePath(kCustomerFile) = kDataDir;
  const std::pair<int, const char*> files[] = {
      {kLevelFile, "JCLVLUNT"},     {kJobIncomeFile, "JCINCMST"},     {kTransactionFile, "JCHSTTRN"},
      {kCostTotalsFile, "JCCSTTOT"}, {kHoldFile, "TEKAHOLD"},         {kFormatHeaderFile, "MIVOBIL1"},
      {kFormatDetailFile, "MIVOBIL2"}, {frame::kInvoiceHeaderFile, "MIVOHDR"},
      {frame::kInvoiceLineFile, "MIVOLIN"}, {frame::kReceivablesControlFile, "ARONE"}};
  for (const auto& [number, name] : files) {
    const records::FileLayout& layout = *records::FindFileLayout(name);
    MakeFile(number, layout.name, layout.Description(), layout.length);
  }
  area.mivo.HoldFileOpen = 1;

  RtDeleteFile(kScratchPath);
  Require(RtOpenRandom(kScratchFile, kScratchPath, 100) == 0, "scratch file");
  f.FileStatus(kScratchFile) = -3;
  for (long n = 1; n <= 20; ++n) RtPutRecord(kScratchFile, n, std::string(100, ' '));
  for (int r = 3; r <= 20; ++r) area.mivo.EntryRecord[static_cast<size_t>(r)] = std::string(89, ' ');
  area.mivo.ScreenPageCount[3] = 1;
  SetJobLevels({6, 4, 0, 0, 2}, 2);
}

BillingFixture::~BillingFixture() {
  for (int n : open_) {
    std::string key(30, ' '), data;
    Call(recman::op::kClose, key, 0, data, n);
    f.FilePath(n).clear();
    f.FileStatus(n) = 0;
  }
  RtCloseRandom(kScratchFile);
  for (const std::string& path : filter_files_) std::remove(path.c_str());
}

void BillingFixture::MakeFile(int number, const std::string& name,
                              const std::string& description, int length) {
  recman::FileLayout layout;
  std::string error;
  Require(recman::ParseFileDescription(description, &layout, &error), name + ": " + error);
  std::string key = std::string(kDataDir) + "\\" + name + std::string(1, '\0');
  std::string data = recman::LayoutBuffer(layout);
  Require(Call(recman::op::kCreate, key, 0, data, number) == 0, "create " + name);
  key = std::string(kDataDir) + "\\" + name + std::string(1, '\0');
  data.clear();
  Require(Call(recman::op::kOpen, key, 0, data, number) == 0, "open " + name);
  open_.push_back(number);
  f.FilePath(number) = kDataDir;
  f.FileName(number) = name;
  f.FileStatus(number) = 1;
  f.RecordLength(number) = static_cast<float>(length);
  f.RecordBuffer(number) = std::string(static_cast<size_t>(length), ' ');
}

void BillingFixture::SetJobLevels(const std::array<int, 5>& lengths, int billing_level) {
  std::string r2(records::kControlRecordLength - 2, ' ');
  for (int i = 0; i < 5; ++i)
    records::PutInt16(r2, 1 + 32 * i, static_cast<int16_t>(lengths[static_cast<size_t>(i)]));
  std::string r9(records::kControlRecordLength - 2, ' ');
  r9[0] = static_cast<char>('0' + billing_level);
  frame::JobCostConfig config;
  frame::LoadJobLevels(r2, config);
  frame::LoadCostTypes(std::string(records::kControlRecordLength - 2, ' '), config);
  frame::LoadJobCostOptions(r9, config);
  frame::StoreJobCostConfig(config, area.mivo);
}

void BillingFixture::Insert(int file, const std::string& record) {
  std::string key(30, ' '), data = record;
  const int16_t status = Call(recman::op::kInsert, key, 0, data, file);
  Require(status == 0, "insert into file " + std::to_string(file) + ": status " +
                           std::to_string(status));
}

void BillingFixture::InsertAll(int file, const std::vector<std::string>& records) {
  std::string key(30, ' '), data;
  Require(Call(recman::op::kBeginTransaction, key, 0, data, file) == 0, "begin");
  for (const std::string& r : records) Insert(file, r);
  Require(Call(recman::op::kEndTransaction, key, 0, data, file) == 0, "end");
}

void BillingFixture::WriteCostFilter(const std::string& billing_key,
                                     const std::vector<std::string>& lines) {
  const std::string path = HostPath("c/SUITE/DATA/MIVOBF" + billing_key);
  filter_files_.push_back(path);
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
}

void BillingFixture::ArmFault(const std::string& name, int operation, int status, int count) {
  const std::string command = SUITE_BIN_DIR "/recutil --store " + HostPath("store/suite.db") +
                              " fault " + HostPath("c/SUITE/DATA/" + name) + " " +
                              std::to_string(operation) + " " + std::to_string(status) +
                              " --count " + std::to_string(count) + " >/dev/null";
  Require(std::system(command.c_str()) == 0, command);
}

void BillingFixture::CloseHoldFile() {
  std::string key(30, ' '), data;
  Call(recman::op::kClose, key, 0, data, kHoldFile);
  std::erase(open_, kHoldFile);
  f.FilePath(kHoldFile).clear();
  f.FileStatus(kHoldFile) = 0;
  area.mivo.HoldFileOpen = 0;
}

std::string BillingFixture::ScratchRecord(long n) const {
  std::string buffer;
  RtGetRecord(kScratchFile, n, buffer);
  return buffer;
}

long BillingFixture::ScratchRecordCount() const {
  long count = 0;
  RtRandomRecordCount(kScratchFile, count);
  return count;
}

namespace {

records::JobIncomeRecord Income(const char* job, double contract, double pct, double inc, double ret,
                       double billed, double retained) {
  records::JobIncomeRecord r;
  r.job_number = job;
  r.contract_amount = contract;
  r.percent_billed = pct;
  r.increment_factor = inc;
  r.retainage_factor = ret;
  r.billed_to_date = billed;
  r.retained_to_date = retained;
  return r;
}

records::CostTransactionRecord Cost(const char* job, const char* date, const char* type,
                           const char* description, const char* document,
                           const char* reference, double units, double amount,
                           const char* source) {
  records::CostTransactionRecord t;
  t.job_number = job;
  t.date = date;
  t.cost_type = type;
  t.description = description;
  t.document = document;
  t.reference = reference;
  t.units = units;
  t.amount = amount;
  t.source = source;
  return t;
}

records::HoldRecord Hold(const char* document, const char* job, const char* type,
                const char* description, double units, double amount) {
  records::HoldRecord h;
  h.document = document;
  h.job_number = job;
  h.cost_type = type;
  h.description = description;
  h.units = units;
  h.amount = amount;
  return h;
}

// Cost totals: the fourth real of the given blocks (1-12).
records::CostTotalsRecord Totals(const char* job, const std::vector<std::pair<int, double>>& fourth) {
  records::CostTotalsRecord t;
  t.job_number = job;
  for (const auto& [block, value] : fourth) t.block[static_cast<size_t>(block - 1)][3] = value;
  return t;
}

records::LevelDescriptionRecord Level2(const char* code, const char* description) {
  records::LevelDescriptionRecord d;
  d.level_code[0] = code;
  d.long_description = description;
  d.short_description = description;
  return d;
}

}  // namespace

void BillingFixture::InsertExampleJob() {
  for (const records::JobIncomeRecord& r :
       {Income(kBaseJob, 25621.00, 0.35, 0.05, 0.10, 7686.30, 768.63),
        Income(kChangeOrder1, 3000, 0.5, 0.25, 0.05, 1500, 75),
        Income(kChangeOrder2, 1500, 0.2, 0.10, 0.05, 300, 15),
        Income(kOtherArea, 99999, 0.9, 0.9, 0.9, 99999, 9999),
        Income(kNextJob, 88888, 0.8, 0.8, 0.8, 88888, 8888)})
    Insert(kJobIncomeFile, r.Pack());
  std::vector<std::string> costs;
  for (const records::CostTransactionRecord& t : {
           Cost(kBaseJob, "010525", "L", "FRAMING CREW", "D00001", "R00001", 8, 400.00, "1"),
           Cost(kBaseJob, "011525", "M", "LUMBER", "AP0001", "V00017", 10, 250.50, "2"),
           Cost(kBaseJob, "020325", "E", "CRANE RENTAL", "D00002", "R00002", 3, 300.55, "1"),
           Cost(kBaseJob, "122824", "L", "SITE PREP", "D00003", "R00003", 4, 200.00, "1"),
           Cost(kBaseJob, "013125", "O", "SITE OVERHEAD", "D00004", "", 0, 130.00, "3"),
           Cost(kBaseJob, "012025", "3", "A/R BILLING", "I00001", "", 0, 9999, "1"),
           Cost(kChangeOrder1, "011025", "L", "CO1 LABOR", "D00005", "R00005", 2, 100.00, "1"),
           Cost(kChangeOrder1, "012025", "S", "CO1 SUBCONTRACT", "AP0002", "V00020", 0, 500.00,
                "2"),
           Cost(kChangeOrder2, "011225", "M", "CO2 MATERIAL", "D00006", "R00006", 5, 75.25, "1"),
           Cost(kOtherArea, "011025", "L", "OTHER AREA LABOR", "D00007", "R00007", 6, 1000, "1"),
           Cost(kNextJob, "011025", "L", "NEXT JOB LABOR", "D00008", "R00008", 1, 5000, "1")})
    costs.push_back(t.Pack());
  InsertAll(kTransactionFile, costs);
  for (const records::HoldRecord& h : {Hold("AP0100", kBaseJob, "M", "HELD LUMBER", 4, 99.99),
                              Hold("AP0101", kChangeOrder1, "L", "HELD CO1 LABOR", 1, 50.00),
                              Hold("AP0102", kOtherArea, "L", "HELD OTHER AREA", 1, 70.00)})
    Insert(kHoldFile, h.Pack());
  records::CostTotalsRecord base = Totals(kBaseJob, {{1, 12}, {2, 600}, {3, 10}, {4, 250.50}, {5, 3},
                                            {6, 300.55}, {10, 130}, {11, 777}, {12, 888}});
  base.block[1][0] = 1;  // only the fourth real of a block counts
  base.block[1][1] = 2;
  base.block[1][2] = 3;
  for (const records::CostTotalsRecord& t : {base, Totals(kChangeOrder1, {{1, 2}, {2, 100}, {8, 500}}),
                                    Totals(kChangeOrder2, {{3, 5}, {4, 75.25}}),
                                    Totals(kOtherArea, {{2, 1000}})})
    Insert(kCostTotalsFile, t.Pack());
  for (const records::LevelDescriptionRecord& d : {Level2("0010", "FOUNDATIONS"), Level2("0020", "FRAMING")})
    Insert(kLevelFile, d.Pack());
}

void BillingFixture::InsertFormat(const std::string& key, const std::string& flags, double k1,
                                  double k2, const std::vector<TestLine>& lines) {
  static const char* const kNames[18][2] = {
      {"", ""},        {"CONTR", "CCONT"}, {"PCT", "CPCT"}, {"INC", "CINC"}, {"RET", "CRET"},
      {"BILL", "CBILL"}, {"RTD", "CRTD"},  {"LAB", "CLAB"}, {"MAT", "CMAT"}, {"EQ", "CEQ"},
      {"ADM", "CADM"},  {"SUB", "CSUB"},   {"BUR", "CBUR"}, {"LU", "CLU"},   {"MU", "CMU"},
      {"EU", "CEU"},    {"OVH", "COVH"},   {"K1", "K2"}};
  records::BillingFormatHeader header = records::UnpackFormatHeader("");
  header.billing_key = key;
  header.description = "TEST FORMAT " + key;
  header.load_original = flags.substr(0, 1);
  header.load_change_orders = flags.substr(1, 1);
  header.accumulate_detail = flags.substr(2, 1);
  for (int r = 1; r <= 17; ++r) {
    header.rows[static_cast<size_t>(r)].name = "ROW " + std::to_string(r);
    header.rows[static_cast<size_t>(r)].contract_name = kNames[r][0];
    header.rows[static_cast<size_t>(r)].change_name = kNames[r][1];
  }
  header.rows[17].actual = k1;
  header.rows[17].change_order = k2;
  Insert(kFormatHeaderFile, records::PackFormatHeader(header));
  records::BillingFormatDetail detail = records::UnpackFormatDetail("");
  detail.billing_key = key;
  for (size_t k = 0; k < lines.size(); ++k) {
    records::FormulaLine& l = detail.lines[k + 1];
    l.description = lines[k].description;
    l.formula = lines[k].formula;
    l.jc = lines[k].jc;
    l.undr = lines[k].undr;
  }
  Insert(kFormatDetailFile, records::PackFormatDetail(detail));
}

}  // namespace billing::testing
