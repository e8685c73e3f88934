#include "billing/lookup_test_support.h"

#include "billing/after_field.h"
#include "frame/entry_field_tables.h"
#include "frame/invoice_entry_files.h"
#include "recman/status_codes.h"
#include "records/file_layouts.h"
#include "records/jobcost_files.h"
#include "records/record_fields.h"

namespace billing::testing {
namespace {

// A record of `file` with the named text fields set.
std::string Record(const char* file, const std::vector<std::pair<const char*, std::string>>& texts) {
  const records::FileLayout& layout = *records::FindFileLayout(file);
  std::string record = layout.empty_record;
  for (const auto& [name, text] : texts) {
    const records::Field& field = *layout.Find(name);
    records::PutText(record, field.pos, field.width, text);
  }
  return record;
}

records::JobMasterRecord Job(const char* job, const char* description, const char* customer) {
  records::JobMasterRecord r;
  r.job_number = job;
  r.description = description;
  r.customer_number = customer;
  r.contract_number = "C-2025-001";
  r.contract_date = "010225";
  r.billing_key = "RT";
  return r;
}

records::JobIncomeRecord Income(const char* job, const char* contract, const char* date,
                                const char* last_thru) {
  records::JobIncomeRecord r;
  r.job_number = job;
  r.contract_number = contract;
  r.contract_date = date;
  r.billing_key = "RT";
  r.last_thru_date = last_thru;
  return r;
}

records::LevelDescriptionRecord Level(size_t level, const char* code, const char* description) {
  records::LevelDescriptionRecord r;
  r.level_code[level - 2] = code;
  r.long_description = description;
  return r;
}

}  // namespace

LookUpFixture::LookUpFixture() {
  const std::pair<int, const char*> files[] = {
      {frame::kJobMasterFile, "JCJOBMST"}, {frame::kCustomerFile, "ARCUST"},
      {frame::kClassFile, "ARCLASS"},      {frame::kTerritoryFile, "ARTERR"},
      {frame::kSalespersonFile, "ARSLSMN"}, {frame::kCommentFile, "ARCOMMNT"},
      {frame::kDefaultsFile, "ARDEFLTS"}};
  for (const auto& [number, name] : files) {
    const records::FileLayout& layout = *records::FindFileLayout(name);
    MakeFile(number, layout.name, layout.Description(), layout.length);
  }
  Insert(frame::kJobMasterFile, Job(kJob, "OFFICE BUILDING", kCustomer).Pack());
  Insert(frame::kJobMasterFile, Job(kJobWithoutCustomer, "WAREHOUSE", "99999").Pack());
  Insert(frame::kCustomerFile,
         Record("ARCUST", {{"customer", kCustomer}, {"name", "SMITH CONSTRUCTION"},
                           {"address1", "12 MAIN STREET"}, {"city", "SPRINGFIELD"}, {"state", "IL"},
                           {"zip", "62701"}, {"country", "USA"}, {"attention", "J. SMITH"},
                           {"terms", "1"}, {"fob", "2"}, {"ship_via", "3"}, {"class", "RETL"},
                           {"territory", "NORTH"}, {"salesperson", "JONES"}, {"comment", "C1"}}));
  Insert(frame::kCustomerFile,
         Record("ARCUST", {{"customer", "00200"}, {"name", "TAYLOR BUILDERS"}, {"territory", "SOUTH"}}));
  Insert(frame::kDefaultsFile, Record("ARDEFLTS", {{"terms", "1"}, {"text", "NET 30"}}));
  Insert(frame::kDefaultsFile, Record("ARDEFLTS", {{"fob", "2"}, {"text", "ORIGIN"}}));
  Insert(frame::kDefaultsFile, Record("ARDEFLTS", {{"ship_via", "3"}, {"text", "TRUCK"}}));
  Insert(frame::kTerritoryFile, Record("ARTERR", {{"code", "NORTH"}, {"description", "NORTHERN REGION"}}));
  Insert(frame::kTerritoryFile, Record("ARTERR", {{"code", "SOUTH"}, {"description", "SOUTHERN REGION"}}));
  Insert(frame::kSalespersonFile, Record("ARSLSMN", {{"code", "JONES"}, {"description", "PAT JONES"}}));
  Insert(frame::kCommentFile, Record("ARCOMMNT", {{"code", "C1"}, {"description", "THANK YOU"}}));
  Insert(frame::kClassFile, Record("ARCLASS", {{"code", "RETL"}, {"description", "RETAIL"}}));
  Insert(frame::kLevelFile, Level(2, "0010", "FOUNDATIONS").Pack());
  Insert(frame::kLevelFile, Level(5, "01", "CHANGE ORDER ONE").Pack());
  Insert(frame::kJobIncomeFile, Income("100200", "INC-JOB", "010125", "").Pack());
  Insert(frame::kJobIncomeFile, Income("1002000010", "INC-BASE", "020125", "022884").Pack());
  Insert(frame::kJobIncomeFile, Income("100200001001", "INC-CO1", "030125", "123199").Pack());
  InsertFormat("RT", "YYN", 0.1, 0.2, {{"CONTRACT BILLING", "LAB*2", "B"}, {"RETAINAGE", "LX1/10"}});
}

void LookUpFixture::FitTables() {
  frame::MivoTail& tail = area.mivo;
  frame::BuildEntryScreenTables(tail);
  frame::FitHeaderJobFields(tail);
  frame::FitDetailColumns(tail);
  tail.CurrentScreen = kHeaderScreen;
}

void LookUpFixture::Arrive(int field) {
  state.CurrentField = field;
  f.RecordOp = recman::op::kGetEqual;
  AfterFieldDispatch(f, state, engine);
}

std::string LookUpFixture::ScreenText(int row, int column, int width) {
  return ScreenRow(row).substr(static_cast<size_t>(column - 1), static_cast<size_t>(width));
}

}  // namespace billing::testing
