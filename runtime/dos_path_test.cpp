#include "runtime/dos_path.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

Settings TwoDrives() {
  Settings s;
  s.home = "/inst";
  s.drives['C'] = {"/inst/c", false};
  s.drives['W'] = {"/inst/users", true};
  s.current_dir = "C:\\SUITE";
  return s;
}

struct MapCase {
  std::string dos;
  const char* host;  // nullptr: refused
};

TEST(DosPathMapper, MapsAndRefuses) {
  Settings s = TwoDrives();
  DosPathMapper m(s, "ann");
  const MapCase cases[] = {
      {"C:\\SUITE\\DATA\\JCJOBMST", "/inst/c/SUITE/DATA/JCJOBMST"},
      {"c:\\suite\\data\\jcjobmst", "/inst/c/SUITE/DATA/JCJOBMST"},
      {std::string("C:\\SUITE\\DATA\\JCJOBMST\0   ", 27), "/inst/c/SUITE/DATA/JCJOBMST"},
      {"C:\\SUITE\\DATA\\JCJOBMST   ", "/inst/c/SUITE/DATA/JCJOBMST"},
      {"W:\\SUITE\\WORK\\MIVOSC3.TMP", "/inst/users/ann/SUITE/WORK/MIVOSC3.TMP"},
      {"C:\\SUITE\\.\\DATA\\\\X", "/inst/c/SUITE/DATA/X"},
      {"C:/SUITE/DATA/X", "/inst/c/SUITE/DATA/X"},
      {"RESOURCE\\ZOOM.ZDF", "/inst/c/SUITE/RESOURCE/ZOOM.ZDF"},
      {"\\OTHER\\X", "/inst/c/OTHER/X"},
      {"C:X", "/inst/c/SUITE/X"},
      {"W:X", "/inst/users/ann/X"},
      {"C:\\SUITE\\..\\..\\ETC\\PASSWD", nullptr},
      {"C:\\SUITE\\DATA\\..", nullptr},
      {"/etc/passwd", nullptr},
      {"Q:\\SUITE\\X", nullptr},
      {"C:\\SUITE\\A\tB", nullptr},
      {"C:\\SUITE\\A\nB", nullptr},
      {"", nullptr},
      {"C:\\", nullptr},
      {"1:\\X", nullptr},
  };
  for (const auto& c : cases) {
    auto host = m.ToHost(c.dos);
    if (c.host == nullptr) {
      EXPECT_FALSE(host.has_value()) << c.dos << " -> " << host.value_or("");
    } else {
      ASSERT_TRUE(host.has_value()) << c.dos;
      EXPECT_EQ(*host, c.host) << c.dos;
    }
  }
}

TEST(DosPathMapper, TwoSpellingsOfOneFileAreOneCanonicalName) {
  Settings s = TwoDrives();
  DosPathMapper m(s, "ann");
  EXPECT_EQ(m.Canonical("c:\\suite\\data\\ARONE"), m.Canonical("C:\\SUITE\\DATA\\.\\arone"));
  EXPECT_EQ(m.Canonical("DATA\\ARONE"), std::optional<std::string>("C:\\SUITE\\DATA\\ARONE"));
}

TEST(DosPathMapper, EachUserHasOwnWorkDrive) {
  Settings s = TwoDrives();
  DosPathMapper ann(s, "ann"), bob(s, "bob");
  EXPECT_NE(ann.ToHost("W:\\SUITE\\WORK\\X.TMP"), bob.ToHost("W:\\SUITE\\WORK\\X.TMP"));
  EXPECT_EQ(ann.ToHost("C:\\SUITE\\DATA\\X"), bob.ToHost("C:\\SUITE\\DATA\\X"));
}

}  // namespace
}  // namespace rt
