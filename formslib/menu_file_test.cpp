#include "formslib/menu_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/rt.h"
#include "tests/e2e/harness.h"

namespace forms {
namespace {

class MenuInstallation : public ::testing::Environment {
 public:
  void SetUp() override {
    installation_ = std::make_unique<e2e::Installation>();
    ::setenv("SUITE_HOME", installation_->home().c_str(), 1);
  }
  void TearDown() override { installation_.reset(); }
  static std::string Path(const std::string& relative) { return installation_->Path(relative); }

 private:
  static inline std::unique_ptr<e2e::Installation> installation_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MenuInstallation);

// A 64-byte record: text at 1-30, the values from 31 on, command at 41.
std::string Record(const std::string& text, const std::vector<int>& values, const std::string& command = "") {
  std::string record = text;
  record.resize(30, ' ');
  for (int v : values) {
    record += static_cast<char>(v & 0xFF);
    record += static_cast<char>((v >> 8) & 0xFF);
  }
  record.resize(40, '\0');
  record += command;
  record.resize(kMenuRecordLength, ' ');
  return record;
}

void WriteMenuFile(const std::string& relative, const std::vector<std::string>& records) {
  const std::string path = MenuInstallation::Path(relative);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string bytes;
  for (const std::string& r : records) bytes += r;
  e2e::WriteFile(path, bytes);
}

TEST(MenuFile, TheWalkReadsTitleMenusAndItemsAndClosesAfterTheLast) {
  WriteMenuFile("c/SUITE/RESOURCE/BILLING.MNU",
                {Record("BILLING MENUS", {2, 7, -3}), Record("PRINT", {1, 1, 2, 3, 4}),
                 Record("INVOICES", {5, 6, 7, 8, 9}, "MIVOIVPT"), Record("POST", {2, 0, 0, 0, 0}),
                 Record("POST INVOICES", {1, 0, 0, 0, 0}, "MIVOPOST"), Record("ENTER", {0, 0, 0, 0, 0}, "MIVO")});
  std::string title;
  int menus = -1, v1 = 0, v2 = 0;
  MenuOpen("BILLING.MNU", title, menus, v1, v2);
  EXPECT_EQ(title, "BILLING MENUS");
  EXPECT_EQ(menus, 2);
  EXPECT_EQ(v1, 7);
  EXPECT_EQ(v2, -3);

  int items = -1, h1 = 0, h2 = 0, h3 = 0, h4 = 0;
  MenuNextHeader(title, items, h1, h2, h3, h4);
  EXPECT_EQ(title, "PRINT");
  EXPECT_EQ(items, 1);
  EXPECT_EQ(h4, 4);
  std::string text, command;
  int i1 = 0, i2 = 0, i3 = 0, i4 = 0, i5 = 0;
  MenuNextItem(text, command, i1, i2, i3, i4, i5);
  EXPECT_EQ(text, "INVOICES");
  EXPECT_EQ(command, "MIVOIVPT");
  EXPECT_EQ(i1, 5);
  EXPECT_EQ(i5, 9);

  MenuNextHeader(title, items, h1, h2, h3, h4);
  EXPECT_EQ(title, "POST");
  EXPECT_EQ(items, 2);
  MenuNextItem(text, command, i1, i2, i3, i4, i5);
  EXPECT_EQ(command, "MIVOPOST");
  MenuNextItem(text, command, i1, i2, i3, i4, i5);
  EXPECT_EQ(text, "ENTER");
  EXPECT_EQ(command, "MIVO");
  MenuNextItem(text, command, i1, i2, i3, i4, i5);
  EXPECT_EQ(command, "");
  MenuNextHeader(title, items, h1, h2, h3, h4);
  EXPECT_EQ(items, 0);
}

TEST(MenuFile, ADamagedOrShortFileEndsTheWalk) {
  const std::string blank(kMenuRecordLength, ' ');
  struct Case {
    const char* name;
    std::vector<std::string> records;
    int menus, items;  // the count of menus, then of the first menu's items
  };
  const Case cases[] = {
      {"BLANK.MNU", {blank, blank, blank}, 0, 0},
      {"BLANKHDR.MNU", {Record("T", {1, 0, 0}), blank, blank}, 1, 0},
      {"SHORT.MNU", {Record("T", {1, 0, 0}), Record("M", {3, 0, 0, 0, 0}), Record("ONLY", {0, 0, 0, 0, 0}, "C")}, 1, 0},
      {"NOMENUS.MNU", {Record("T", {2, 0, 0}), Record("M", {0, 0, 0, 0, 0})}, 0, 0},
      {"NEGATIVE.MNU", {Record("T", {1, 0, 0}), Record("M", {-1, 0, 0, 0, 0})}, 1, 0},
      {"WHOLE.MNU", {Record("T", {1, 0, 0}), Record("M", {1, 0, 0, 0, 0}), Record("ONE", {0, 0, 0, 0, 0}, "C")}, 1, 1},
  };
  for (const Case& c : cases) {
    WriteMenuFile(std::string("c/SUITE/RESOURCE/") + c.name, c.records);
    std::string title, text, command = "x";
    int menus = -1, items = -1, v = 0;
    MenuOpen(c.name, title, menus, v, v);
    EXPECT_EQ(menus, c.menus) << c.name;
    MenuNextHeader(title, items, v, v, v, v);
    EXPECT_EQ(items, c.items) << c.name;
    MenuNextItem(text, command, v, v, v, v, v);
    EXPECT_EQ(command, c.items > 0 ? "C" : "") << c.name;
    MenuClose();
  }
}

TEST(MenuFile, ANameWithADriveIsUsedAsItStands) {
  WriteMenuFile("c/OTHER/ONE.MNU", {Record("ONE", {1, 0, 0}), Record("M", {1, 0, 0, 0, 0}),
                                    Record("ITEM", {0, 0, 0, 0, 0}, "CMD")});
  std::string title;
  int menus = 0, v1 = 0, v2 = 0;
  MenuOpen("C:\\OTHER\\ONE.MNU", title, menus, v1, v2);
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(title, "ONE");
  MenuClose();
  std::string text, command = "x";
  int i = 0;
  MenuNextItem(text, command, i, i, i, i, i);
  EXPECT_EQ(command, "");
}

TEST(MenuFile, AMissingFileHasNoMenus) {
  std::string title;
  int menus = 5, v1 = 0, v2 = 0;
  MenuOpen("NONE.MNU", title, menus, v1, v2);
  EXPECT_EQ(menus, 0);
  EXPECT_FALSE(std::filesystem::exists(MenuInstallation::Path("c/SUITE/RESOURCE/NONE.MNU")));
  MenuOpen("C:\\NOWHERE\\NONE.MNU", title, menus, v1, v2);
  EXPECT_EQ(menus, 0);
  int items = 3, h = 0;
  MenuNextHeader(title, items, h, h, h, h);
  EXPECT_EQ(items, 0);
}

}  // namespace
}  // namespace forms
