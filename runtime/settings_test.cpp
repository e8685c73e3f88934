/*
 * Feeds short TOML texts to ParseSettings and checks either the resulting Settings or the message
 * of the refusal. Accepted texts are checked field by field, with a second parse of the bare
 * minimum showing the defaults where they matter. Refused texts are rows of one table, which a
 * single parameterised test runs as a named case each. Both kinds mostly build on a shared
 * two-line prefix, so the line numbers in expected messages depend on that prefix.
 */
#include "runtime/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace rt {
namespace {

constexpr const char* kMinimal = "[drives]\nC = \"c\"\n";

// The file name is only a label for messages here; the content comes from `text`.
std::optional<Settings> Parse(const std::string& text, std::string& error) {
  return ParseSettings(text, "/inst", "/inst/suite.toml", error);
}

TEST(Settings, DemoSettingsAreValid) {
  std::ifstream in(SUITE_SOURCE_DIR "/demo/suite.toml");
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto s = ParseSettings(text.str(), "/inst", "suite.toml", error);
  // ASSERT, not EXPECT: the test must stop here on a refusal, since the lines below dereference
  // the optional.
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->lock_retry_limit, 3);
  EXPECT_EQ(s->user_right, "");
}

TEST(Settings, RelativePathsAreTakenFromTheInstallationFolder) {
  std::string error;
  auto s = Parse(std::string(kMinimal) + "[store]\ndatabase = \"store/x.db\"\n"
                 "[printers]\noutput_dir = \"out\"\n"
                 "[programs]\nbin = \"../bin\"\nMIVO = \"MIVO\"\n", error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->store_path, "/inst/store/x.db");
  EXPECT_EQ(s->drives.at('C').host_dir, "/inst/c");
  EXPECT_EQ(s->printer_dir, "/inst/out");
  // "../bin" joined to /inst is /inst/../bin, which is folded to /bin before the program's name is
  // added. A programs folder may thus lie outside the installation, while the same ".." in
  // printers.output_dir is refused (OutputDirOutside).
  EXPECT_EQ(s->programs.at("MIVO"), "/bin/MIVO");
}

TEST(Settings, PrinterPortsPrintToAFileADeviceOrTheSpooler) {
  std::string error;
  auto s = Parse(std::string(kMinimal) + "[printers]\nspooler = \"/opt/cups/lp\"\nnetwork_queues = true\n"
                 "ports = { LPT1 = \"LPT1.PRN\", LPT2 = \"spooler:OFFICE\", LPT3 = \"spooler\", "
                 "COM1 = \"/dev/usb/lp0\" }\n", error);
  ASSERT_TRUE(s) << error;
  const std::map<std::string, std::string> kept = {
      {"LPT1", "LPT1.PRN"}, {"LPT2", "spooler:OFFICE"}, {"LPT3", "spooler"}, {"COM1", "/dev/usb/lp0"}};
  // Comparing the whole map also fails on a port that was not asked for.
  EXPECT_EQ(s->printer_ports, kept);
  EXPECT_EQ(s->spooler, "/opt/cups/lp");
  EXPECT_TRUE(s->network_queues);
  auto plain = Parse(kMinimal, error);
  ASSERT_TRUE(plain) << error;
  EXPECT_EQ(plain->spooler, "lp");
  EXPECT_FALSE(plain->network_queues);
}

TEST(Settings, TheServerStoreIsReachedWithQuotedConnectionParameters) {
  std::string error;
  auto s = Parse(std::string(kMinimal) + "[store]\nbackend = \"postgresql\"\n[store.server]\n"
                 "host = \"db.example\"\nport = 5433\ndatabase = \"suite x' host=evil\"\n"
                 "user = \"clerk\"\nsslmode = \"verify-full\"\n", error);
  ASSERT_TRUE(s) << error;
  // The quote inside the database name comes out as \' so that " host=evil" stays part of the
  // dbname value and cannot become a second host parameter. The number 5433 is quoted like the
  // texts, and the setting `database` turns into libpq's `dbname`.
  EXPECT_EQ(s->store_server, "host='db.example' port='5433' dbname='suite x\\' host=evil' "
                             "user='clerk' sslmode='verify-full'");
  auto plain = Parse(kMinimal, error);
  ASSERT_TRUE(plain) << error;
  EXPECT_EQ(plain->store_server, "") << "the SQLite store is the default";
}

struct BadSetting {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  std::string text;
  // A part of the expected error, not the whole; rows that give a line number pin that down too.
  const char* message;
  // Needed when the row must control the start of the file: a top-level key has to come before the
  // first table header, and TOML does not let a second [drives] header reopen the table.
  bool alone = false;  // the text is the whole file, without a [drives] table
};

const BadSetting kBadSettings[] = {
    {"RightLowerCase", "[user]\nright = \"r\"\n",
     "line 4: user.right is \"r\"; allowed: \"\" or \"R\""},
    {"RightWithBlank", "[user]\nright = \"R \"\n", "user.right is \"R \""},
    {"RightSpelledOut", "[user]\nright = \"READ\"\n", "user.right is \"READ\""},
    {"RightNumber", "[user]\nright = 1\n", "user.right is 1"},
    {"RightList", "[user]\nright = [\"R\"]\n", "user.right is [\"R\"]"},
    {"MisspeltRight", "[user]\nrihgt = \"R\"\n",
     "line 4: unknown setting user.rihgt; the settings of [user] are right"},
    {"RetryLimitTooLarge", "[locks]\nretry_limit = 70000\n",
     "line 4: locks.retry_limit is 70000; allowed: a whole number from 0 to 32767"},
    {"DelayCountText", "[locks]\ndelay_count = \"fast\"\n",
     "locks.delay_count is \"fast\"; allowed: a whole number"},
    {"NegativeDelay", "[locks]\ndelay_count = -1\n", "locks.delay_count is -1"},
    {"UnknownTable", "[colours]\nmenu = 1\n", "line 3: unknown setting colours"},
    {"UnknownTopLevelKey", "debug = true\n[drives]\nC = \"c\"\n", "line 1: unknown setting debug", true},
    {"FaultInjectionText", "[test]\nfault_injection = \"yes\"\n",
     "test.fault_injection is \"yes\"; allowed: true or false"},
    {"PerUserNotBoolean", "[drives]\nW = { dir = \"u\", per_user = 1 }\n",
     "line 2: drives.W.per_user is 1", true},
    {"ModuleDrivesTooLong", "[modules]\nAR = \"CWX\"\n", "modules.AR is \"CWX\""},
    {"TooManySubdirs", "[directories]\nsubdirs = [\"A\", \"B\", \"C\", \"D\"]\n",
     "directories.subdirs is"},
    {"ListFolderSplitBySubdirs", "[directories]\nsubdirs = [\"DATA\", \"WORK\", \"WORK\"]\n",
     "directories.subdirs[2] (\"WORK\") must be directories.utility (\"UTIL\")"},
    {"ListFolderSplitByRootPath", "[directories]\ncurrent = 'C:\\SUITE'\nroot_path = '\\OTHER\\'\n",
     "directories.root_path (\"\\OTHER\\\")"},
    {"OpenFileNumberOutOfRange", "[menu.opens]\nMIVO = [[300, \"ARCUST\"]]\n",
     "menu.opens.MIVO is"},
    {"AgingLimitText", "[user]\naging_limits = [30, \"sixty\"]\n", "user.aging_limits is"},
    {"AgingLimitsReversed", "[user]\naging_limits = [90, 60, 30]\n",
     "line 4: user.aging_limits is [90, 60, 30]; allowed: a list of three numbers from 0 to 32767, none below"},
    {"AgingLimitsShort", "[user]\naging_limits = [30, 60]\n", "user.aging_limits is [30, 60]"},
    {"JobLookupModeOther", "[user]\njob_lookup_mode = \"X\"\n",
     "line 4: user.job_lookup_mode is \"X\"; allowed: \"\" or \"C\""},
    {"ModuleDriveNotDefined", "[modules]\nAR = \"CQ\"\n",
     "line 4: modules.AR is \"CQ\"; allowed: letters of drives that [drives] defines"},
    {"PrinterPortUpTheTree", "[printers]\nports = { LPT1 = \"../../x\" }\n", "printers.ports.LPT1 is \"../../x\""},
    {"PrinterPortDotDot", "[printers]\nports = { CON = \"..\" }\n", "printers.ports.CON is \"..\""},
    {"PrinterPortDeviceUpTheTree", "[printers]\nports = { COM2 = \"/dev/../etc/passwd\" }\n",
     "printers.ports.COM2 is"},
    {"PrinterPortBadQueue", "[printers]\nports = { PRN = \"spooler:-d x\" }\n", "printers.ports.PRN is"},
    {"OutputDirOutside", "[printers]\noutput_dir = \"../spool\"\n",
     "line 4: printers.output_dir is \"../spool\"; allowed: a folder inside the installation"},
    {"OutputDirElsewhere", "[printers]\noutput_dir = \"/var/spool\"\n", "printers.output_dir is \"/var/spool\""},
    {"EmptyProgram", "[programs]\nMIVO = \"\"\n",
     "line 4: programs.MIVO is empty; allowed: the path of the program's executable"},
    {"ProgramIsAFolder", "[programs]\nMIVO = \"/tmp\"\n", "programs.MIVO names the folder /tmp"},
    {"ProgramNotExecutable", "[programs]\nMIVO = \"" SUITE_SOURCE_DIR "/demo/suite.toml\"\n",
     "suite.toml, which is not executable"},
    {"NonAsciiOutsideQuotes", "\xC8\xA3x", "line 1: a character other than ASCII", true},
    {"NonAsciiTableName", "[\xC9\xA3]\n", "line 1: a character other than ASCII", true},
    {"NonAsciiInAText", "[security]\ndictionary_owner = \"\xC3\xA9\"\n",
     "line 4: a character other than ASCII"},
    {"NotUtf8InAComment", "# \xE9\n", "line 3: the line is not UTF-8"},
    // Inside a multi-line text a line that starts with "#" is no comment.
    {"NonAsciiInAMultiLineText", "[security]\ndictionary_owner = \"\"\"\n#\\\xC3\xA9\"\"\"\n",
     "line 5: a character other than ASCII"},
    {"NonAsciiInAMultiLineLiteral", "[security]\ndictionary_owner = \'\'\'\nA\n  # \xC3\xA9\'\'\'\n",
     "line 6: a character other than ASCII"},
    {"StoreBackendUnknown", "[store]\nbackend = \"mysql\"\n",
     "store.backend is \"mysql\"; allowed: \"sqlite\" or \"postgresql\""},
    {"ServerPasswordIsNoSetting", "[store]\nbackend = \"postgresql\"\n[store.server]\n"
     "database = \"suite\"\npassword = \"x\"\n", "line 7: unknown setting store.server.password"},
    {"ServerWithoutDatabase", "[store]\nbackend = \"postgresql\"\n[store.server]\nhost = \"db\"\n",
     "[store] backend \"postgresql\" needs [store.server]"},
    {"ServerPortOutOfRange", "[store.server]\nport = 0\n", "store.server.port is 0"},
    {"ServerSslModeUnknown", "[store.server]\nsslmode = \"maybe\"\n", "store.server.sslmode is"},
};

class SettingsRefused : public ::testing::TestWithParam<BadSetting> {};

// A refusal has to give no settings, contain the row's message and start with the settings file's
// name. The fuzz entry relies on that same beginning.
TEST_P(SettingsRefused, NamingTheLineTheKeyAndWhatIsAllowed) {
  std::string error;
  const BadSetting& c = GetParam();
  const std::string text = c.alone ? c.text : std::string(kMinimal) + c.text;
  EXPECT_FALSE(Parse(text, error));
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
  // With position 0, rfind can match only at the very start, so this is a "starts with" test.
  EXPECT_EQ(error.rfind("Settings file /inst/suite.toml", 0), 0u) << error;
}

// The generator names cases after their rows, as in
// Cases/SettingsRefused.NamingTheLineTheKeyAndWhatIsAllowed/RightLowerCase. Without it they would
// be numbered, and a row put in the middle would rename those after it.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsRefused, ::testing::ValuesIn(kBadSettings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Settings, CommentLinesMayBeAnyUtf8AndTextsEscapeOtherCharacters) {
  std::string error;
  auto s = Parse(std::string(kMinimal) +
                     "  # Grüße\n[security]\ndictionary_owner = \"\\u00C9T\\u00C9\"\n",
                 error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->dictionary_owner, "ÉTÉ");
}

TEST(Settings, ACommentAfterAMultiLineTextIsAComment) {
  std::string error;
  // After A the file holds a backslash and five quotes. The first quote is escaped, the second is
  // content and the last three close the text, which gives A"" without the newline after the
  // opening quotes. The three quotes behind "#" must not open a text again, or the umlauts on the
  // next line would count as part of it and be refused.
  auto s = Parse(std::string(kMinimal) +
                     "[security]\ndictionary_owner = \"\"\"\nA\\\"\"\"\"\" # \"\"\"\n# Grüße\n",
                 error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->dictionary_owner, "A\"\"");
}

}  // namespace
}  // namespace rt
