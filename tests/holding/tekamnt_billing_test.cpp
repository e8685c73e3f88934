// A holding record that TEKAMNT adds is one the billing engine takes: the
// billing fixture's installation gets the shipped field table, the demo's
// job-cost configuration and a job 100200 with its area 0010; the menu
// starts TEKAMNT, which adds a material cost of the job's base; the
// engine's gathering with the holding file (cost filter line 3 "Y") then
// counts it for the job.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "billing/billing_engine.h"
#include "billing/engine_test_support.h"
#include "frame/invoice_entry_files.h"
#include "records/jobcost_files.h"
#include "runtime/text.h"
#include "tests/e2e/harness.h"

namespace {

using billing::testing::BillingFixture;

std::string Description(const std::string& desc_file) {
  std::istringstream in(e2e::ReadFile(desc_file));
  std::string location, rest, line;
  std::getline(in, location);
  while (std::getline(in, line)) rest += line + " ";
  return rest;
}

int Recutil(const std::string& args) {
  const std::string cmd = SUITE_BIN_DIR "/recutil --store " + BillingFixture::HostPath("store/suite.db") +
                          " " + args + " >/dev/null";
  return std::system(cmd.c_str());
}

TEST(TekamntBilling, AHoldingRecordAddedIsTakenForItsJob) {
  BillingFixture fx;
  e2e::WriteFile(BillingFixture::HostPath("c/SUITE/ARM001.DAT"),
                 e2e::ReadFile(DEMO_SOURCE_DIR "/fieldtables/ARM001.DAT"));
  std::ofstream(BillingFixture::HostPath("suite.toml"), std::ios::app) << "TEKAMNT = \"TEKAMNT\"\n";

  const std::string jcone = BillingFixture::HostPath("c/SUITE/DATA/JCONE");
  ASSERT_EQ(Recutil("create " + jcone + " " + Description(DEMO_STORE_DIR "/JCONE.desc")), 0);
  ASSERT_EQ(Recutil("load --hex " + jcone + " " DEMO_STORE_DIR "/JCONE.rec"), 0);
  const std::string jobs = BillingFixture::HostPath("c/SUITE/DATA/JCJOBMST");
  records::JobMasterRecord job;
  job.job_number = "100200";
  job.description = "EXAMPLE JOB";
  e2e::WriteFile(BillingFixture::HostPath("tmp/jobs.rec"), job.Pack() + "\n");
  ASSERT_EQ(Recutil("create " + jobs + " " + records::JobMasterRecord::Table().Description()), 0);
  ASSERT_EQ(Recutil("load " + jobs + " " + BillingFixture::HostPath("tmp/jobs.rec")), 0);
  records::LevelDescriptionRecord area;
  area.level_code[0] = "0010";
  area.short_description = "AREA 0010";
  fx.Insert(frame::kLevelFile, area.Pack());
  fx.InsertFormat("HD", "YYY", 0, 0, {{"COSTS", "LAB+MAT"}});
  fx.WriteCostFilter("HD", {"", "", "Y"});

  // Job 100200, area 0010 (the demo's levels: 6, 4, 4, 4, 2), cost type M.
  e2e::WriteFile(BillingFixture::HostPath("tmp/keys"),
                 "4<Alt-A>APH001" "100200" "0010" "<Enter><Enter><Enter>M<Enter><Enter>"
                 "HELD BY TEKAMNT<Enter><Tab><Enter>4<Enter>250.5<F1><Esc><Esc>");
  const std::string run = "SUITE_KEYS=" + BillingFixture::HostPath("tmp/keys") +
                          " SUITE_SCREEN=" + BillingFixture::HostPath("tmp/screen") + " " SUITE_BIN_DIR "/TOLVIN";
  EXPECT_EQ(std::system(run.c_str()), 0);

  billing::BillingEngine engine(fx.f);
  ASSERT_TRUE(engine.LoadBillingFormat("HD"));
  ASSERT_TRUE(engine.ComputeNewBill({rt::Fit(billing::testing::kBaseJob, 20), "010125", "013125", "HD"}))
      << e2e::ReadFile(BillingFixture::HostPath("tmp/screen"));
  EXPECT_EQ(engine.inputs().at(8, 1), 250.5) << e2e::ReadFile(BillingFixture::HostPath("tmp/screen"));
  EXPECT_EQ(engine.inputs().at(14, 1), 4);
}

}  // namespace
