#include "runtime/dos_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

namespace rt {
namespace {

namespace fs = std::filesystem;

TEST(DosPathMapper, OnDiskAPathStaysInsideItsDrive) {
  const fs::path home = fs::path(::testing::TempDir()) / "dos-path-disk";
  fs::remove_all(home);
  for (const char* d : {"c/SUITE/DATA", "c/SUITE/INNER", "users/ann/SUITE/WORK", "users/bob",
                        "outside/SUITE/WORK"})
    fs::create_directories(home / d);
  std::ofstream(home / "outside/secret") << "x";
  fs::create_symlink(home / "outside/secret", home / "c/SUITE/DATA/LINKED");
  fs::create_symlink(home / "outside", home / "c/SUITE/OUT");
  fs::create_symlink(home / "c/SUITE/INNER", home / "c/SUITE/ALIAS");
  fs::create_symlink(home / "outside", home / "users/eve");
  Settings s;
  s.home = home.string();
  s.drives['C'] = {(home / "c").string(), false};
  s.drives['W'] = {(home / "users").string(), true};
  s.current_dir = "C:\\SUITE";
  struct Case {
    const char* user;
    const char* dos;
    bool mapped;
  };
  const Case cases[] = {
      {"ann", "C:\\SUITE\\DATA\\ARCUST", true},         // not there yet: a name to create
      {"ann", "C:\\SUITE\\NEW\\DEEPER\\X", true},       // folders not there yet
      {"ann", "C:\\SUITE\\DATA\\LINKED", false},        // a symlink itself
      {"ann", "C:\\SUITE\\OUT\\SUITE\\WORK\\X", false}, // a folder leading outside
      {"ann", "C:\\SUITE\\ALIAS\\X", true},             // a folder leading inside
      {"ann", "W:\\SUITE\\WORK\\X.TMP", true},
      {"eve", "W:\\SUITE\\WORK\\X.TMP", false},         // the user's folder leads outside
  };
  for (const Case& c : cases) {
    DosPathMapper m(s, c.user);
    EXPECT_EQ(m.ToHost(c.dos).has_value(), c.mapped) << c.user << " " << c.dos;
  }
  fs::remove_all(home);
}

}  // namespace
}  // namespace rt
