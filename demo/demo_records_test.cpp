// The demo company's records, as demo_gen wrote them, read back through the
// records layer: every field company.toml gives a file's record stands in
// that record where the file's layout says, and the record types unpack
// the values the description gives.
#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <fstream>
#include <string>
#include <vector>

#include "records/billing_format_record.h"
#include "records/file_layouts.h"
#include "records/invoice_record.h"
#include "records/jobcost_files.h"
#include "runtime/text.h"

namespace {

std::vector<std::string> Records(const std::string& file) {
  std::ifstream in(std::string(DEMO_STORE) + "/" + file + ".rec");
  std::vector<std::string> out;
  for (std::string hex; std::getline(in, hex);) {
    std::string r;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) r += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    out.push_back(r);
  }
  return out;
}

const toml::table& Company() {
  static const toml::table company = toml::parse_file(DEMO_COMPANY);
  return company;
}

TEST(DemoRecords, EveryDescribedFieldStandsWhereItsLayoutSays) {
  for (const auto& [key, node] : Company()) {
    const std::string file(key.str());
    const records::FileLayout* layout = records::FindFileLayout(file);
    if (!layout) continue;  // the billing formats and invoices, below
    const toml::array& described = *node.as_array();
    const std::vector<std::string> written = Records(file);
    ASSERT_EQ(written.size(), described.size()) << file;
    for (size_t i = 0; i < written.size(); ++i) {
      EXPECT_EQ(written[i].size(), static_cast<size_t>(layout->length)) << file;
      for (const auto& [name, value] : *described.get(i)->as_table()) {
        const records::Field* field = layout->Find(name.str());
        ASSERT_NE(field, nullptr) << file << " " << name.str();
        if (value.is_string()) {
          EXPECT_EQ(records::GetText(written[i], field->pos, field->width),
                    rt::Fit(*value.value<std::string>(), field->width))
              << file << " " << name.str();
        } else if (value.is_number()) {
          EXPECT_EQ(records::GetNumber(written[i], *field), *value.value<double>()) << file << " " << name.str();
        }
      }
    }
  }
}

TEST(DemoRecords, TheRecordTypesUnpackTheDescribedValues) {
  const auto job = records::JobMasterRecord::Unpack(Records("JCJOBMST").at(0));
  EXPECT_EQ(rt::TrimRight(job.job_number), "HILL01");
  EXPECT_EQ(rt::TrimRight(job.description), "HILLCREST CLINIC EXPANSION");
  EXPECT_EQ(job.billing_key, "RT");

  const auto income = records::JobIncomeRecord::Unpack(Records("JCINCMST").at(0));
  EXPECT_EQ(rt::TrimRight(income.job_number), "HILL01ELEC");  // levels of 6 and 4
  EXPECT_EQ(income.contract_amount, 240000.0);
  EXPECT_EQ(income.billed_to_date, 60000.0);
  EXPECT_EQ(income.retained_to_date, 6000.0);
  EXPECT_EQ(income.invoice_date, "020196");

  const auto totals = records::CostTotalsRecord::Unpack(Records("JCCSTTOT").at(0));
  EXPECT_EQ(totals.block[0][3], 280.0);   // labor units
  EXPECT_EQ(totals.block[3][3], 8925.5);  // material cost
  EXPECT_EQ(totals.block[3][0], 0.0);

  const auto hold = records::HoldRecord::Unpack(Records("TEKAHOLD").at(2));
  EXPECT_EQ(rt::TrimRight(hold.description), "LIGHT FIXTURES");
  EXPECT_EQ(hold.amount, 4210.0);

  const auto level = records::LevelDescriptionRecord::Unpack(Records("JCLVLUNT").at(5));
  EXPECT_EQ(rt::TrimRight(level.level_code[1]), "0100");
  EXPECT_EQ(rt::TrimRight(level.long_description), "FIRST FLOOR");

  const auto format = records::UnpackFormatHeader(Records("MIVOBIL1").at(0));
  EXPECT_EQ(format.billing_key, "RT");
  EXPECT_EQ(rt::TrimRight(format.rows[17].name), "PCT DONE");
  EXPECT_EQ(format.rows[17].actual, 40.0);
  EXPECT_EQ(format.rows[17].change_order, 100.0);
  const auto detail = records::UnpackFormatDetail(Records("MIVOBIL2").at(0));
  EXPECT_EQ(rt::TrimRight(detail.lines[3].formula), "LX1-LX2");
  EXPECT_EQ(detail.lines[3].debit_account, "11000000");

  const auto header = records::UnpackInvoiceHeader(Records("MIVOHDR").at(0));
  EXPECT_EQ(header.trans, "00042");
  EXPECT_EQ(rt::TrimRight(header.job_number), "OAKS03GENL");
  EXPECT_EQ(header.class_code, "COMM ");
  EXPECT_EQ(header.sign, 1);
  const auto line = records::UnpackInvoiceLine(Records("MIVOLIN").at(0));
  EXPECT_EQ(line.trans, "00042");
  EXPECT_EQ(line.job_number, header.job_number);
  EXPECT_EQ(rt::TrimRight(line.description), "FOUNDATION CREW");
}

}  // namespace
