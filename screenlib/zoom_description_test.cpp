/*
 * Runs descriptions through ParseZoomDescription and reads the resulting records back with the
 * parse functions of the definition code, so both directions have to agree. One good text covers
 * the kinds of lines, a table of bad ones fixes the messages and their line numbers, and the demo
 * installation's own description is checked as a whole. Field lists take a second parse, since a
 * definition carries them in packed form.
 */
#include "screenlib/zoom_description.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "screenlib/zoom_definition.h"

namespace screen {

namespace {

const char kDescription[] = R"(# customers
definition CUSTOMERS
  title "Customers"
  place 3 10 60 12
  file ARCUST
  key 1
  mode filter
  case-blind
  header "Number │ Name"     # a bar where the lines have one
  display
    text 1 6 sep bar
    text 7 30 mask "###" keep
    real 40 8 mask "##.##" sep double
    literal "\"x\\\x41"
    position
    code 42 1 2
  result
    text 1 6
  restrict
    numtext 1 2

alias "MIVOMNT 000003002" CUSTOMERS place 4 11 50 10 title "Pick one"
alias JOBS CUSTOMERS place 4 11 50 10
)";

TEST(ZoomDescriptionTest, MakesTheRecords) {
  std::vector<std::string> records;
  std::string error;
  ASSERT_TRUE(ParseZoomDescription(kDescription, records, error)) << error;
  // One definition and two aliases, in the order of the text. The first alias line is what closes
  // the definition.
  ASSERT_EQ(records.size(), 3u);
  ZoomDefinition d;
  ASSERT_TRUE(ParseZoomDefinition(records[0], d));
  EXPECT_EQ(d.name, "CUSTOMERS           ");
  EXPECT_EQ(d.title, "Customers");
  EXPECT_EQ(d.geometry.top, 3);
  EXPECT_EQ(d.geometry.lines, 12);
  EXPECT_EQ(d.data_file, "ARCUST");
  EXPECT_EQ(d.key_number, 1);
  EXPECT_EQ(d.flags, kZoomFilterMode | kZoomCaseBlind);
  EXPECT_EQ(d.header, "Number \xB3 Name");
  std::vector<ZoomFieldSpec> f;
  ASSERT_TRUE(ParseFieldList(d.display_list, f));
  ASSERT_EQ(f.size(), 6u);
  EXPECT_EQ(f[0].type, kZoomFieldText);
  EXPECT_EQ(f[0].separator(), kZoomSeparatorBar);
  EXPECT_EQ(f[1].mask, "###");
  EXPECT_TRUE(f[1].keep_blanks());
  // The line has keep but no sep, so this shows that the default separator survives the other
  // option.
  EXPECT_EQ(f[1].separator(), kZoomSeparatorNone);
  EXPECT_EQ(f[2].type, kZoomFieldReal);
  EXPECT_EQ(f[2].position, 40);
  EXPECT_EQ(f[2].separator(), kZoomSeparatorDouble);
  EXPECT_EQ(f[3].mask, "\"x\\A");
  EXPECT_EQ(f[4].type, kZoomFieldPosition);
  EXPECT_EQ(f[5].type, 42);
  // f still holds the six display fields, so f[0] is the restrict field only if ParseFieldList
  // replaces the vector's contents.
  ASSERT_TRUE(ParseFieldList(d.restrict_list, f));
  EXPECT_EQ(f[0].type, kZoomFieldNumericText);

  ZoomAlias a;
  ASSERT_TRUE(ParseZoomAlias(records[1], a));
  EXPECT_EQ(a.zoom_name, "MIVOMNT 000003002   ");
  EXPECT_EQ(a.definition_name, "CUSTOMERS           ");
  EXPECT_EQ(a.geometry.width, 50);
  EXPECT_EQ(a.title, "Pick one");
  // a still has the title "Pick one", so the empty title below also shows that parsing overwrites
  // it.
  ASSERT_TRUE(ParseZoomAlias(records[2], a));
  EXPECT_EQ(a.title, "");
}

// message is the beginning of the expected error, not the whole of it.
struct BadCase {
  const char* name;
  const char* text;
  const char* message;
};

class ZoomDescriptionErrorTest : public ::testing::TestWithParam<BadCase> {};

// Compares as many characters as message has, so the rest of a message can be reworded without
// touching the table, but the line number and its first words cannot.
TEST_P(ZoomDescriptionErrorTest, NamesTheLine) {
  std::vector<std::string> records;
  std::string error;
  EXPECT_FALSE(ParseZoomDescription(GetParam().text, records, error));
  EXPECT_EQ(error.substr(0, std::string(GetParam().message).size()), GetParam().message) << error;
}

// The bad texts are three bytes of a character the code page lacks, an overlong form of zero, and
// a lone E9h that starts a sequence it does not finish. The alias window would run from column 50
// to 89. The long title has 41 characters where 40 fit, and the header has 900 where 897 fit; both
// show up when the end of the text closes the definition, so their line is the last one.
const BadCase kBadCases[] = {
    {"OutsideDefinition", "title \"x\"", "line 1: \"title\" outside a definition"},
    {"UnknownField", "definition A\ndisplay\n  txt 1 2", "line 3: unknown line"},
    {"FieldWithoutPlace", "definition A\ndisplay\n  text 1", "line 3: a text field needs"},
    {"BadSeparator", "definition A\ndisplay\n  text 1 2 sep dots", "line 3: sep is"},
    {"OpenQuote", "definition A\ntitle \"x", "line 2: unterminated quote"},
    {"NotCp437", "definition A\ntitle \"\xE2\x82\xAC\"", "line 2: a character"},
    {"OverlongZero", "definition A\ntitle \"\xC0\x80\"", "line 2: text is not UTF-8"},
    {"LatinOneByte", "definition A\ntitle \"\xE9\"", "line 2: text is not UTF-8"},
    {"WindowOffScreen", "definition A\nplace 20 1 40 10", "line 2: the window does not fit"},
    {"AliasOffScreen", "alias A B place 1 50 40 5", "line 1: alias NAME"},
    {"TitleTooLong", "definition A\ntitle \"" "0123456789012345678901234567890123456789X\"",
     "line 2: definition A"},
    {"TextsTooLong", "definition A\nheader \"" 
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "\"", "line 2: definition A"},
};

INSTANTIATE_TEST_SUITE_P(Errors, ZoomDescriptionErrorTest, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

}  // namespace

namespace {

// The demo installation's zoom definitions read, and every alias names a
// definition of the file.
TEST(DemoZoomDefinitionsTest, EveryAliasHasItsDefinition) {
  // The path is a macro that the build has to define. Binary mode passes line ends through
  // unchanged.
  std::ifstream in(DEMO_ZOOM_DESCRIPTION, std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> records;
  std::string error;
  ASSERT_TRUE(ParseZoomDescription(text.str(), records, error)) << error;
  std::set<std::string> definitions;
  std::set<std::string> keys;
  // A first pass gathers the definition names, so that an alias may stand before its definition.
  // The 21 bytes are type and name, so an alias and a definition may share a name, but two records
  // of one type may not.
  for (const std::string& r : records) {
    EXPECT_TRUE(keys.insert(r.substr(0, 21)).second) << "twice: " << r.substr(0, 21);
    ZoomDefinition d;
    if (ParseZoomDefinition(r, d)) definitions.insert(d.name);
  }
  int aliases = 0;
  for (const std::string& r : records) {
    ZoomAlias a;
    if (!ParseZoomAlias(r, a)) continue;
    ++aliases;
    // Both names come from parsed records and carry the same blank padding, so they compare equal
    // without trimming.
    EXPECT_TRUE(definitions.count(a.definition_name)) << a.zoom_name << " -> " << a.definition_name;
    EXPECT_TRUE(ZoomGeometryFits(a.geometry)) << a.zoom_name;
    EXPECT_EQ(a.zoom_name.find_last_not_of(' '), 16u) << a.zoom_name;  // 17 characters
  }
  // Without this the test would also pass for a description with no aliases, where the loop checks
  // nothing.
  EXPECT_GT(aliases, 50);
}

}  // namespace

}  // namespace screen
