#include "tests/mivo/demo_installation.h"

#include <gtest/gtest.h>

namespace e2e {

DemoInstallation::DemoInstallation(const std::string& billing_program) {
  EXPECT_TRUE(MakeDemoHome(inst_, {.honour_faults = false}));
  if (!billing_program.empty())
    inst_.ChangeSetting("MIVOBILL = \"MIVOBILL\"", "MIVOBILL = \"" + billing_program + "\"");
}

std::string DemoInstallation::Recutil(const std::string& args) const {
  int status = -1;
  std::string out = inst_.Recutil(args, &status);
  EXPECT_EQ(status, 0) << "recutil " << args;
  return out;
}

void DemoInstallation::ReplaceControlFile(const std::string& name, const std::string& hex_records) const {
  Recutil("delete " + Data(name));
  Recutil("create " + Data(name) + " length 255 key 1+2");
  WriteFile(inst_.Path("records.hex"), hex_records);
  Recutil("load --hex " + Data(name) + " " + inst_.Path("records.hex"));
}

}  // namespace e2e
