/*
 * Checks the zoom definition code against exact bytes: field lists built into lines, masks,
 * 1008-byte records, window geometry, option strings and file names. Small helpers pack numbers
 * and field specs, so that a test can write a list or record in one expression and send it through
 * the make and parse functions in turn. Tests share no state; each builds its own list, record or
 * options. Several take a good record and overwrite single bytes at fixed offsets, so a change of
 * the record layout has to be carried into those offsets too.
 */
#include "screenlib/zoom_definition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace screen {

namespace {

// Writes the low byte first whatever the host's byte order: -1234 is FB2Eh in 16 bits and gives
// 2Eh, FBh. Masking with FFh keeps the sign bits of a negative number out of the result.
std::string Int16(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// Copies the bytes as the host holds them, unlike Int16, so the two agree on byte order on a
// little-endian host.
std::string Int32(int v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

std::string Single(float v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

std::string Double(double v) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &v, 8);
  return s;
}

// The separator code sits one bit up in flags, hence the shift. A caller that passes flags
// replaces the whole value, so a case that wants kZoomKeepBlanks has to name its separator again.
ZoomFieldSpec Spec(int type, int position, int length, std::string mask = "", int flags = kZoomSeparatorNone << 1) {
  ZoomFieldSpec f;
  f.type = type;
  f.position = position;
  f.length = length;
  f.mask = std::move(mask);
  f.flags = flags;
  return f;
}

// EXPECT_TRUE marks the test as failed but does not stop it, so a list that could not be made
// still reaches the caller.
std::string List(const std::vector<ZoomFieldSpec>& fields) {
  std::string list;
  EXPECT_TRUE(MakeFieldList(fields, list));
  return list;
}

// A record with a field at each position the cases read.
std::string SampleRecord() {
  // Field positions count from 1 while replace counts from 0, so each offset below is one less
  // than the position beside it. Bytes 34 to 40 stay blank.
  std::string r(40, ' ');
  r.replace(0, 6, "AB12  ");               // 1-6 text
  r.replace(6, 1, std::string(1, '\x07'));  // 7 one-byte integer
  r.replace(7, 2, Int16(-1234));            // 8-9
  r.replace(9, 4, Int32(1234567));          // 10-13
  r.replace(13, 4, Single(2.5f));           // 14-17
  r.replace(17, 8, Double(-1234.505));      // 18-25
  r.replace(25, 8, " -12.5x ");             // 26-33 number as text
  return r;
}

// One field, shown alone. position is the third argument of BuildFieldListText: empty, four bytes
// for the position field to show, or "*" for a layout line.
struct FieldCase {
  const char* name;
  ZoomFieldSpec spec;
  std::string position;
  std::string expected;
};

class FieldTextTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldTextTest, ShowsTheField) {
  const FieldCase& c = GetParam();
  EXPECT_EQ(BuildFieldListText(List({c.spec}), SampleRecord(), c.position), c.expected);
}

// A masked text is as wide as its mask: "##/##/##" over "AB12  " gives eight characters, and the
// second slash appears just when blanks are kept. A minus takes a digit place, so -1234 fills
// "##,###" exactly. Of "TextPastRecordEnd", positions 41 and 42 lie beyond the 40 bytes and show
// as blanks. A number with an empty mask shows nothing, even though its bytes are there.
const FieldCase kFieldCases[] = {
    {"TextUnchanged", Spec(kZoomFieldText, 1, 6), "", "AB12  "},
    {"TextMasked", Spec(kZoomFieldText, 1, 6, "#-#-#-#"), "", "A-B-1-2"},
    {"TextMaskTrimmed", Spec(kZoomFieldText, 1, 6, "##/##/##"), "", "AB/12   "},
    {"TextMaskKeepsBlanks", Spec(kZoomFieldText, 1, 6, "##/##/##", kZoomKeepBlanks | (kZoomSeparatorNone << 1)), "",
     "AB/12/  "},
    {"TextPastRecordEnd", Spec(kZoomFieldText, 39, 4), "", "    "},
    {"IntegerOneByte", Spec(kZoomFieldInteger, 7, 1, "###"), "", "  7"},
    {"IntegerTwoBytes", Spec(kZoomFieldInteger, 8, 2, "##,###"), "", "-1,234"},
    {"IntegerFourBytes", Spec(kZoomFieldInteger, 10, 4, "##,###,###"), "", " 1,234,567"},
    {"RealSingle", Spec(kZoomFieldReal, 14, 4, "###.##"), "", "  2.50"},
    {"RealDouble", Spec(kZoomFieldReal, 18, 8, "###,###.##"), "", " -1,234.51"},
    {"NumberAsText", Spec(kZoomFieldNumericText, 26, 8, "####.##"), "", " -12.50"},
    {"NumberInLayoutIsZero", Spec(kZoomFieldReal, 18, 8, "###.##"), "*", "   .00"},
    {"Literal", Spec(kZoomFieldLiteral, 0, 0, "to"), "", "to"},
    {"Position", Spec(kZoomFieldPosition, 0, 0), "\x01\x02\x03\x04", "\x01\x02\x03\x04"},
    {"PositionNoneGiven", Spec(kZoomFieldPosition, 0, 0), "", "    "},
    {"OtherTypeShowsNothing", Spec(42, 1, 6, "##"), "", ""},
    {"IntegerEmptyMask", Spec(kZoomFieldInteger, 7, 1), "", ""},
};

// The case names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Types, FieldTextTest, ::testing::ValuesIn(kFieldCases),
                         [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

// Bar and double separators are three characters, the sign between two blanks; the blank separator
// is one. The fourth field also asks for a bar, which is taken off because nothing follows it.
TEST(FieldListTest, SeparatorsAndTheLastOneRemoved) {
  const std::string list = List({Spec(kZoomFieldText, 1, 2, "", kZoomSeparatorBar << 1),
                                 Spec(kZoomFieldText, 3, 2, "", kZoomSeparatorDouble << 1),
                                 Spec(kZoomFieldText, 1, 1, "", kZoomSeparatorBlank << 1),
                                 Spec(kZoomFieldText, 2, 1, "", kZoomSeparatorBar << 1)});
  EXPECT_EQ(BuildFieldListText(list, SampleRecord(), ""), "AB \xB3 12 \xBA A B");
}

// The line here is the three-character separator alone. Removal needs a text longer than the
// separator, so it stays.
TEST(FieldListTest, TextNoLongerThanItsSeparatorKeepsIt) {
  const std::string list = List({Spec(kZoomFieldLiteral, 0, 0, "", kZoomSeparatorBar << 1)});
  EXPECT_EQ(BuildFieldListText(list, "", ""), " \xB3 ");
}

// FFh ends a list, so "b" and "junk" after it are not looked at. For a list cut inside its second
// entry the two readers differ: the line builder shows what came before the cut, while
// ParseFieldList gives false.
TEST(FieldListTest, EndMarkAndEndOfTextEndTheList) {
  const std::string two = List({Spec(kZoomFieldLiteral, 0, 0, "a"), Spec(kZoomFieldLiteral, 0, 0, "b")});
  const std::string one = List({Spec(kZoomFieldLiteral, 0, 0, "a")});
  EXPECT_EQ(BuildFieldListText(one + "\xFF" + two, "", ""), "a");
  EXPECT_EQ(BuildFieldListText(two, "", ""), "ab");
  // An entry cut short by the end of the text is not read.
  EXPECT_EQ(BuildFieldListText(two.substr(0, two.size() - 3), "", ""), "a");
  std::vector<ZoomFieldSpec> fields;
  EXPECT_FALSE(ParseFieldList(two.substr(0, two.size() - 3), fields));
  EXPECT_TRUE(ParseFieldList(one + "\xFF" + "junk", fields));
  EXPECT_EQ(fields.size(), 1u);
}

// With "*" as position, text fields show the stars of the record and the number shows 0 in its
// mask, so each separator falls in the column it has in a real line.
TEST(FieldListTest, LayoutLineShowsWhereTheSeparatorsFall) {
  const std::string list = List({Spec(kZoomFieldText, 1, 3, "", kZoomSeparatorBar << 1),
                                 Spec(kZoomFieldInteger, 7, 1, "###", kZoomSeparatorDouble << 1),
                                 Spec(kZoomFieldText, 1, 2)});
  EXPECT_EQ(BuildFieldListText(list, std::string(1536, '*'), "*"), "*** \xB3   0 \xBA **");
}

// The last byte read is position + length - 1: 35 and 6 end at 40 and fit, 36 and 6 end at 41 and
// do not. Position 0 and length 0 are refused. The literal at 900 passes because a literal reads
// nothing from the record.
TEST(FieldListTest, FitsRecordChecksEveryFieldThatReadsIt) {
  EXPECT_TRUE(FieldListFitsRecord(List({Spec(kZoomFieldText, 35, 6), Spec(kZoomFieldLiteral, 900, 9)}), 40));
  EXPECT_FALSE(FieldListFitsRecord(List({Spec(kZoomFieldText, 36, 6)}), 40));
  EXPECT_FALSE(FieldListFitsRecord(List({Spec(kZoomFieldReal, 0, 8)}), 40));
  EXPECT_FALSE(FieldListFitsRecord(List({Spec(kZoomFieldInteger, 1, 0)}), 40));
  EXPECT_TRUE(FieldListFitsRecord("", 40));
}

// The result keeps the width of the mask, except that an empty mask returns the text as it is.
// When the text runs out, the mask signs after it become blanks; with the last argument true, "12"
// still gets its dash. Text beyond the last # is dropped.
TEST(TextMaskTest, Cases) {
  EXPECT_EQ(ApplyTextMask("abc  ", "", false), "abc  ");
  EXPECT_EQ(ApplyTextMask("12345", "##-###", false), "12-345");
  EXPECT_EQ(ApplyTextMask("12", "##-###", false), "12    ");
  EXPECT_EQ(ApplyTextMask("12", "##-###", true), "12-   ");
  EXPECT_EQ(ApplyTextMask("", "(###)", false), "     ");
  EXPECT_EQ(ApplyTextMask("1234567", "###", false), "123");
}

// Blanks inside a number are skipped, so "-1 2" reads as -12, and text without digits reads as 0.
TEST(NumericTextTest, KeepsNumberCharactersAndReads) {
  EXPECT_EQ(NumericCharsOnly("$1,234.50-"), "1234.50-");
  EXPECT_DOUBLE_EQ(ReadNumberText(" 1234.50 "), 1234.5);
  EXPECT_DOUBLE_EQ(ReadNumberText("-1 2"), -12);
  EXPECT_DOUBLE_EQ(ReadNumberText("abc"), 0);
  EXPECT_DOUBLE_EQ(ReadNumberText("+.25"), 0.25);
}

// Typed characters are dealt out over the fields by their lengths, and a separator appears once
// there is text for the next field: "ABC" fills the first field and gets none, "ABC12" gets one.
// The field being typed is padded only if it has a mask. A number field uses up its bytes too: in
// "ABxY" the x falls to the integer, which shows its mask "##" instead.
TEST(SearchLayoutTest, TypedTextLaidOutLikeALine) {
  const std::string list = List({Spec(kZoomFieldText, 1, 3, "", kZoomSeparatorBar << 1),
                                 Spec(kZoomFieldText, 4, 4, "##-##", kZoomSeparatorBar << 1),
                                 Spec(kZoomFieldText, 8, 5)});
  EXPECT_EQ(BuildSearchLayout(list, ""), "");
  EXPECT_EQ(BuildSearchLayout(list, "AB"), "AB");
  EXPECT_EQ(BuildSearchLayout(list, "ABC"), "ABC");
  EXPECT_EQ(BuildSearchLayout(list, "ABC12"), "ABC \xB3 12   ");
  EXPECT_EQ(BuildSearchLayout(list, "ABC1234X"), "ABC \xB3 12-34 \xB3 X");
  const std::string with_number =
      List({Spec(kZoomFieldText, 1, 2, "", kZoomSeparatorBlank << 1), Spec(kZoomFieldInteger, 3, 1, "##", kZoomSeparatorBlank << 1),
            Spec(kZoomFieldText, 4, 2)});
  EXPECT_EQ(BuildSearchLayout(with_number, "ABxY"), "AB ## Y");
}

// The key is the first 21 bytes, a type character and the name padded to 20. Names come back with
// that padding, while titles and the data file come back without it. Geometry starts at offset 81,
// the header's length is at 101 and the texts start at 111. The last check reads a definition as
// an alias, which must fail.
TEST(ZoomRecordTest, AliasAndDefinitionRoundTrip) {
  ZoomAlias a{"MIVOBILL000001002", "CUSTOMERS", {3, 10, 60, 12}, "Customers"};
  std::string record;
  ASSERT_TRUE(MakeZoomAliasRecord(a, record));
  ASSERT_EQ(record.size(), 1008u);
  EXPECT_EQ(record.substr(0, 21), ZoomRecordKey('0', "MIVOBILL000001002"));
  EXPECT_EQ(record[81], 3);
  EXPECT_EQ(record[84], 12);
  ZoomAlias back;
  ASSERT_TRUE(ParseZoomAlias(record, back));
  EXPECT_EQ(back.definition_name, "CUSTOMERS           ");
  EXPECT_EQ(back.title, "Customers");
  EXPECT_EQ(back.geometry.width, 60);

  ZoomDefinition d;
  d.name = "CUSTOMERS";
  d.title = "Customers";
  d.data_file = "ARCUST";
  d.key_number = 1;
  d.flags = kZoomFilterMode | kZoomCaseBlind;
  d.header = "Number";
  d.display_list = List({Spec(kZoomFieldText, 1, 6)});
  d.result_list = List({Spec(kZoomFieldText, 1, 6)});
  ASSERT_TRUE(MakeZoomDefinitionRecord(d, record));
  EXPECT_EQ(record.substr(101, 2), Int16(6));
  EXPECT_EQ(record.substr(111, 6), "Number");
  ZoomDefinition dback;
  ASSERT_TRUE(ParseZoomDefinition(record, dback));
  EXPECT_EQ(dback.data_file, "ARCUST");
  EXPECT_TRUE(dback.filter_mode());
  EXPECT_TRUE(dback.case_blind());
  EXPECT_EQ(dback.display_list, d.display_list);
  EXPECT_TRUE(dback.restrict_list.empty());
  EXPECT_FALSE(ParseZoomAlias(record, back));
}

// The texts have 1008 - 111 = 897 bytes, so a length of 897 ends exactly at the record's end and
// 898 passes it. The list length at 103 is held to the same limit.
TEST(ZoomRecordTest, DefinitionWhoseTextsLeaveTheRecordIsRefused) {
  ZoomDefinition d;
  d.name = "X";
  std::string record;
  ASSERT_TRUE(MakeZoomDefinitionRecord(d, record));
  record.replace(101, 2, Int16(897));  // exactly up to the end
  ZoomDefinition back;
  EXPECT_TRUE(ParseZoomDefinition(record, back));
  record.replace(101, 2, Int16(0));
  record.replace(103, 2, Int16(898));
  EXPECT_FALSE(ParseZoomDefinition(record, back));
  record.replace(103, 2, Int16(8));
  // The header length is 0 by now, so the list starts at 111. Its eight bytes lie within the
  // record, but the entry in them is malformed, and that alone must refuse the record.
  record.replace(111, 8, std::string("\0\0\0\1\0\1\x40\x06", 8));  // mask of 64 past the list
  EXPECT_FALSE(ParseZoomDefinition(record, back));
  d.header = std::string(898, 'h');
  EXPECT_FALSE(MakeZoomDefinitionRecord(d, record));
  EXPECT_FALSE(ParseZoomDefinition(std::string(100, '1'), back));
}

TEST(ZoomRecordTest, HeaderMayFillTheRecord) {
  ZoomDefinition d;
  d.name = "X";
  d.header = std::string(897, 'h');
  std::string record;
  ASSERT_TRUE(MakeZoomDefinitionRecord(d, record));
  ZoomDefinition back;
  ASSERT_TRUE(ParseZoomDefinition(record, back));
  EXPECT_EQ(back.header.size(), 897u);
}

// The values are top, left, width and lines, counted from 1. The first window is a tight fit: one
// column wider, or one row lower, and it is refused.
TEST(ZoomGeometryTest, WindowMustFitTheScreen) {
  EXPECT_TRUE(ZoomGeometryFits({1, 1, 80, 19}));
  EXPECT_FALSE(ZoomGeometryFits({1, 1, 81, 10}));
  EXPECT_FALSE(ZoomGeometryFits({2, 1, 80, 19}));
  EXPECT_FALSE(ZoomGeometryFits({1, 1, 40, 0}));
  EXPECT_FALSE(ZoomGeometryFits({1, 1, 40, 21}));
  EXPECT_FALSE(ZoomGeometryFits({1, 1, 6, 5}));
  EXPECT_FALSE(ZoomGeometryFits({0, 1, 40, 5}));
}

TEST(ZoomOptionsTest, ReadsEachLetter) {
  ZoomOptions o;
  // An option is a letter, a length byte and the value; D stands alone. "R\x02" is kept apart from
  // "AB" because a hex escape takes all hex digits that follow, and A and B are such digits.
  ASSERT_TRUE(ParseZoomOptions(std::string("F\x08OTHR.ZDF") + "f\x06GLACCT" + "R\x02" "AB" + "T\x03Hey" + "D", o));
  EXPECT_EQ(o.definition_file, "OTHR.ZDF");
  EXPECT_EQ(o.data_file, "GLACCT");
  EXPECT_EQ(o.restrict_value, "AB");
  EXPECT_EQ(o.title, "Hey");
  EXPECT_TRUE(o.by_definition);
}

// Options read before the illegal letter keep their values, so a false result does not mean that o
// is untouched.
TEST(ZoomOptionsTest, IllegalLetterStopsTheReading) {
  ZoomOptions o;
  EXPECT_FALSE(ParseZoomOptions(std::string("R\x01Z") + "X" + "T\x01Q", o));
  EXPECT_EQ(o.restrict_value, "Z");
  EXPECT_FALSE(o.title.has_value());
}

TEST(ZoomOptionsTest, EmptyDataFileIsNoOptionAndValuesAreCutAtTheEnd) {
  ZoomOptions o;
  // The explicit size 2 is needed because a string made from a plain literal would end at the zero
  // length byte. T announces 9 characters but 5 are left, and those 5 are taken.
  ASSERT_TRUE(ParseZoomOptions(std::string("f\x00", 2) + "T\x09short", o));
  EXPECT_FALSE(o.data_file.has_value());
  EXPECT_EQ(o.title, "short");
}

TEST(PlainFileNameTest, RefusesPaths) {
  EXPECT_TRUE(IsPlainFileName("ARCUST"));
  EXPECT_TRUE(IsPlainFileName("FENDRO.ZDF"));
  // Single dots are allowed, but two in a row are refused anywhere in the name, as are both
  // slashes, a colon, a control character and the empty name.
  for (const char* bad : {"", "..", "A..B", "DATA\\ARCUST", "x/y", "C:ARCUST", "A\tB"})
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

}  // namespace

}  // namespace screen
