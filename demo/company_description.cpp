/*
 * Turns a TOML description into the byte records of the company's files and finds what would clash
 * with an installation. ReadDescription has Read parse the text, settle the job-number levels,
 * build each record from its layout's empty record and last check the references between files. A
 * fault ends the reading at once as an exception that carries its line, and ReadDescription makes
 * it a message. KeyConflicts then takes the finished records and gathers the clashes in a list.
 * What the installation holds is asked only through the callbacks passed in.
 */
#include "demo/company_description.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "frame/jobcost_config.h"
#include "recman/file_description.h"
#include "recman/record_text.h"
#include "records/billing_format_record.h"
#include "records/file_layouts.h"
#include "runtime/text.h"

namespace company {
namespace {

using records::Field;
using records::FileLayout;
using records::Kind;

// A fault of the description: the line it is on and what is wrong.
struct Fault : std::runtime_error {
  // Zero when the fault belongs to no line of the description; the message then names the path
  // alone.
  int line;
  Fault(int at, const std::string& what) : std::runtime_error(what), line(at) {}
};

int LineOf(const toml::node& n) { return static_cast<int>(n.source().begin.line); }

// Never returns, so callers go on to use the value they have just tested.
[[noreturn]] void Fail(const toml::node& n, const std::string& what) { throw Fault(LineOf(n), what); }

// Tabs, line ends and the bytes of non-ASCII UTF-8 characters all fail. One byte is therefore one
// character in the width checks, and the filler byte 255 cannot come from a description.
bool Printable(const std::string& text) {
  for (unsigned char c : text)
    if (c < 32 || c > 126) return false;
  return true;
}

std::string Text(const toml::node& n, const std::string& where) {
  auto s = n.value<std::string>();
  if (!s) Fail(n, where + ": a text in quotes is wanted");
  if (!Printable(*s)) Fail(n, where + ": only printable ASCII characters are allowed");
  return *s;
}

// A text that must fit `width` characters.
std::string TextOf(const toml::node& n, int width, const std::string& where) {
  const std::string s = Text(n, where);
  // A text that is too long is refused, not cut, so no described value is shortened unnoticed.
  if (static_cast<int>(s.size()) > width)
    Fail(n, where + ": \"" + s + "\" is " + std::to_string(s.size()) + " characters, the field holds " +
                std::to_string(width));
  return s;
}

double Number(const toml::node& n, const std::string& where) {
  auto d = n.value<double>();
  // is_number() keeps out a node of another type that value() might be willing to convert.
  if (!d || !n.is_number()) Fail(n, where + ": a number is wanted");
  return *d;
}

// The job-number levels: lengths of levels 1-5 (after a level of length 0
// cut the ones after it) and the job key's length; none until JCONE "R2"
// is described or stored.
struct Levels {
  std::optional<frame::JobCostConfig> config;

  // `at` is the described record, or null for levels read from the installation, whose fault has
  // no line to show. The levels are kept only once they have passed the check.
  void Take(const std::string& record, const toml::node* at) {
    frame::JobCostConfig c;
    frame::LoadJobLevels(frame::GetRecordBody(record, 0), c);
    const std::string fault = frame::JobLevelsFault(c);
    if (!fault.empty()) {
      if (at) Fail(*at, fault);
      throw Fault(0, "the installation's " + fault);
    }
    config = c;
  }

  // A job number, as a text or as its level parts.
  std::string Job(const toml::node& n, const std::string& where) const {
    if (!config)
      Fail(n, where + ": a job number needs the job-number levels, and JCONE \"R2\" is neither described nor "
                      "in the installation");
    const frame::JobCostConfig& c = *config;
    // A job given as one text is taken as it stands: only the length of the whole key is checked,
    // not the level boundaries.
    if (n.is_string()) return TextOf(n, c.JobKeyLength, where);
    const toml::array* parts = n.as_array();
    if (!parts) Fail(n, where + ": a job number is a text or a list of its level parts");
    if (static_cast<int>(parts->size()) > 5)
      Fail(n, where + ": " + std::to_string(parts->size()) + " level parts; a job number has at most 5");
    std::string job;
    for (size_t i = 0; i < parts->size(); ++i) {
      // LevelLength is counted from 1 and the parts from 0.
      const int length = c.LevelLength[i + 1];
      const std::string part = Text(*parts->get(i), where);
      // An empty part is allowed for a level without length and adds nothing to the job number.
      if (length == 0 && !part.empty())
        Fail(n, where + ": level " + std::to_string(i + 1) + " part \"" + part + "\", but JCONE R2 gives level " +
                    std::to_string(i + 1) + " no length");
      if (static_cast<int>(part.size()) > length)
        Fail(n, where + ": level " + std::to_string(i + 1) + " part \"" + part + "\" is longer than the level's " +
                    std::to_string(length) + " characters (JCONE R2)");
      // Filling each part to its level's length puts the next part in its own place. With levels
      // of 3 and 2 characters, the parts "12" and "4" give "12 4 ".
      job += rt::Fit(part, length);
    }
    return job;
  }
};

// A TRANS number is kept as the programs give it: five digits with
// leading zeros.
std::string TransText(const toml::node& n, int width, const std::string& where) {
  std::string digits;
  // TOML allows no leading zeros in a decimal integer, so 00042 has to be written as 42 or as the
  // text "00042"; with a width of 5 both end as "00042".
  if (n.is_integer()) {
    digits = std::to_string(*n.value<int64_t>());
  } else {
    digits = TextOf(n, width, where);
  }
  // The empty text needs its own test, because the search for a character that is no digit finds
  // nothing in it. The sign of a negative integer fails that search.
  if (digits.empty() || digits.size() > static_cast<size_t>(width) ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    Fail(n, where + ": a TRANS number is a whole number of up to " + std::to_string(width) + " digits");
  // The subtraction cannot wrap, as a text longer than the width has been refused above.
  return std::string(static_cast<size_t>(width) - digits.size(), '0') + digits;
}

// `at` only supplies the line for the message when the name is unknown.
const FileLayout& LayoutOf(const std::string& name, const toml::node& at) {
  const FileLayout* layout = records::FindFileLayout(name);
  if (!layout) Fail(at, name + ": no such file");
  return *layout;
}

const Field& FieldOf(const FileLayout& layout, const std::string& name, const toml::node& at) {
  const Field* field = layout.Find(name);
  if (!field) Fail(at, layout.name + ": no field \"" + name + "\"");
  return *field;
}

// Sets field `name` of `record` to the value `node` describes: a job
// number (the field "job"), a TRANS number, another text, or a number of
// the field's kind.
void Set(const FileLayout& layout, std::string& record, const std::string& name, const toml::node& node,
         const Levels& levels) {
  // The field is looked up first, so a misspelt name is reported before its value is judged.
  const Field& field = FieldOf(layout, name, node);
  const std::string where = layout.name + ": " + name;
  if (field.kind == Kind::kText) {
    // The name picks the rule only for text fields; a field of a number kind goes to the checks
    // below whatever it is called.
    std::string text = name == "job"     ? levels.Job(node, where)
                       : name == "trans" ? TransText(node, field.width, where)
                                         : TextOf(node, field.width, where);
    records::PutText(record, field.pos, field.width, text);
    return;
  }
  const double value = Number(node, where);
  // A fraction would be lost and a larger value would not fit in two bytes, so 2.5 and 40000 are
  // both refused.
  if (field.kind == Kind::kInt16 && (value != std::floor(value) || value < -32768 || value > 32767))
    Fail(node, where + ": a whole number from -32768 to 32767 is wanted");
  // The bound lies just under the largest four-byte float, about 3.4028e38.
  if (field.kind == Kind::kSingle && std::fabs(value) > 3.4e38) Fail(node, where + ": the number is too large");
  records::PutNumber(record, field, value);
}

// A record of a file the description fills field by field. The terms, FOB
// and ship-via records of ARDEFLTS hold the character 255 in the two codes
// that are not theirs, so that no blank code matches a record of another
// kind. A level of JCONE "R2" whose length is not given has none.
std::string GenericRecord(const FileLayout& layout, const toml::table& values, const Levels& levels) {
  // Fields the description does not name keep what the layout's empty record holds.
  std::string r = layout.empty_record;
  // All three leading bytes are filled before the description's fields are set, so the code it
  // gives replaces its own filler and the others stay.
  if (layout.name == "ARDEFLTS") r.replace(0, 3, 3, '\xFF');
  // The zeros go in before the loop below, so that lengths given in the description replace them.
  if (layout.name == "JCONE" && values["code"].value<std::string>() == "R2")
    for (int i = 1; i <= 5; ++i) records::PutNumber(r, *layout.Find("level" + std::to_string(i) + "_length"), 0);
  for (const auto& [key, node] : values) Set(layout, r, std::string(key.str()), node, levels);
  return r;
}

// Up to `count` texts, each to fit its field of `layout`.
std::vector<std::string> TextRow(const toml::node& n, const FileLayout& layout, const std::vector<std::string>& fields,
                                 const std::string& where) {
  const toml::array* a = n.as_array();
  if (!a || a->size() > fields.size())
    Fail(n, where + ": a list of up to " + std::to_string(fields.size()) + " texts is wanted");
  // Sized to the field list and not to the given list, so texts left out at the end are empty.
  // SetRow counts on a value for each name.
  std::vector<std::string> out(fields.size());
  for (size_t i = 0; i < a->size(); ++i)
    out[i] = TextOf(*a->get(i), FieldOf(layout, fields[i], n).width, where + " (" + fields[i] + ")");
  return out;
}

const toml::array& ArrayOf(const toml::table& t, const char* key, const std::string& where) {
  // Static, because a reference to it is returned when the key is absent; callers then simply loop
  // over nothing.
  static const toml::array empty;
  const toml::node* n = t.get(key);
  if (!n) return empty;
  if (!n->is_array()) Fail(*n, where + ": " + key + ": a list is wanted");
  return *n->as_array();
}

// Each prefix and name together must be a field of the layout, and `values` must be at least as
// long as `names`. An empty value is written too.
void SetRow(const FileLayout& layout, std::string& record, const std::string& prefix,
            const std::vector<std::string>& names, const std::vector<std::string>& values) {
  for (size_t j = 0; j < names.size(); ++j) {
    const Field& f = *layout.Find(prefix + names[j]);
    records::PutText(record, f.pos, f.width, values[j]);
  }
}

// A billing format: its header and its detail record. The description's
// "key" is the billing key of both; "rows" gives each row's name and its
// two variable names, "row16_values" and "row17_values" the constants of
// those rows, "lines" each formula line's six fields.
void Format(const toml::table& t, const Levels& levels, int line, std::vector<Record>& out) {
  const FileLayout& header_layout = LayoutOf("MIVOBIL1", t);
  const FileLayout& detail_layout = LayoutOf("MIVOBIL2", t);
  // Both records are built side by side and added only at the end, when the whole format has been
  // accepted.
  std::string h = header_layout.empty_record, d = detail_layout.empty_record;
  for (const auto& [key, node] : t) {
    const std::string k(key.str());
    if (k == "key") {
      // The same key goes into both records, which ties the detail to its header.
      Set(header_layout, h, "billing_key", node, levels);
      Set(detail_layout, d, "billing_key", node, levels);
    } else if (k != "rows" && k != "lines" && k != "row16_values" && k != "row17_values") {
      // Any other key must be a field of the header record; the detail record is reached only
      // through "key" and "lines".
      Set(header_layout, h, k, node, levels);
    }
  }
  const std::vector<std::string> row_fields = {"_name", "_contract_name", "_change_name"};
  const toml::array& rows = ArrayOf(t, "rows", "format");
  if (rows.size() > records::kVariableRows)
    Fail(rows, "format: rows: at most " + std::to_string(records::kVariableRows));
  for (size_t i = 0; i < rows.size(); ++i) {
    // Field names count rows from 1, so the first entry of "rows" fills row1_name,
    // row1_contract_name and row1_change_name.
    const std::string prefix = "row" + std::to_string(i + 1);
    std::vector<std::string> names;
    for (const std::string& f : row_fields) names.push_back(prefix + f);
    SetRow(header_layout, h, "", names, TextRow(*rows.get(i), header_layout, names, "format: rows"));
  }
  for (int row : {16, 17}) {
    const std::string k = "row" + std::to_string(row) + "_values";
    const toml::array& values = ArrayOf(t, k.c_str(), "format");
    // The limit matches the two entries of kValueFields, which are indexed by the value's place in
    // the list.
    if (values.size() > 2) Fail(values, "format: " + k + ": two values a row");
    static const char* const kValueFields[] = {"_actual", "_change_order"};
    // A row16_values of two entries sets row16_actual and then row16_change_order. They go through
    // Set, so the field's kind decides which values are accepted.
    for (size_t j = 0; j < values.size(); ++j)
      Set(header_layout, h, "row" + std::to_string(row) + kValueFields[j], *values.get(j), levels);
  }
  const std::vector<std::string> line_fields = {"_description", "_formula", "_undr", "_jc", "_debit_account",
                                                "_credit_account"};
  const toml::array& lines = ArrayOf(t, "lines", "format");
  if (lines.size() > records::kFormulaLines)
    Fail(lines, "format: lines: at most " + std::to_string(records::kFormulaLines));
  for (size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> names;
    for (const std::string& f : line_fields) names.push_back("line" + std::to_string(i + 1) + f);
    // Lines also count from 1: the second entry's first text goes to line2_description. An entry
    // may stop early and leave its last fields empty.
    SetRow(detail_layout, d, "", names, TextRow(*lines.get(i), detail_layout, names, "format: lines"));
  }
  // Both records carry the line of the format's table, so a later message about either one points
  // there.
  out.push_back({"MIVOBIL1", h, line});
  out.push_back({"MIVOBIL2", d, line});
}

// An invoice header with its lines: "lines" gives each line's date, cost
// type, description, document, reference, units and amount; a line takes
// the header's TRANS and job numbers.
void Invoice(const toml::table& t, const Levels& levels, int line, std::vector<Record>& out) {
  const FileLayout& header_layout = LayoutOf("MIVOHDR", t);
  const FileLayout& line_layout = LayoutOf("MIVOLIN", t);
  std::string h = header_layout.empty_record;
  // The header must be complete before the lines are built, as they copy from its record and not
  // from the description.
  for (const auto& [key, node] : t) {
    const std::string k(key.str());
    if (k != "lines") Set(header_layout, h, k, node, levels);
  }
  out.push_back({"MIVOHDR", h, line});
  const std::vector<std::string> line_fields = {"date", "cost_type", "description", "document",
                                                "reference", "units", "amount"};
  const toml::array& rows = ArrayOf(t, "lines", "invoice");
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string l = line_layout.empty_record;
    // Copying the stored form carries over the zeros and the level filling: a TRANS given as 42 is
    // "00042" in each line too.
    for (const char* shared : {"trans", "job"}) {
      const Field& from = *header_layout.Find(shared);
      const Field& to = *line_layout.Find(shared);
      records::PutText(l, to.pos, to.width, records::GetText(h, from.pos, from.width));
    }
    // Each value of a line, units and amount included, must be a text in quotes, since TextRow
    // accepts nothing else.
    SetRow(line_layout, l, "", line_fields, TextRow(*rows.get(i), line_layout, line_fields, "invoice: lines"));
    // A line record keeps its own place in the description, so a later message names the line
    // entry and not the invoice.
    out.push_back({"MIVOLIN", l, LineOf(*rows.get(i))});
  }
}

// A field whose value names a record of another file by that file's first
// key: the customer, the billing format, the job (by its first level).
struct Reference {
  const char* field;
  const char* target;
  const char* what;
};
// The customer appears under two field names. A layout without a given field is passed over by the
// check.
constexpr Reference kReferences[] = {
    {"customer", "ARCUST", "customer"},
    {"customer_number", "ARCUST", "customer"},
    {"billing_key", "MIVOBIL1", "billing format"},
    {"job", "JCJOBMST", "job"},
};

// Runs over the finished list, so a record may refer to another that is described further down.
// The first reference that cannot be found ends the reading.
void CheckReferences(const std::vector<Record>& records, const Levels& levels, const StoredRecord& stored) {
  std::map<std::string, std::set<std::string>> described;
  for (const Record& r : records)
    if (r.file == "ARCUST" || r.file == "MIVOBIL1" || r.file == "JCJOBMST")
      described[r.file].insert(KeyValue(r.bytes, KeysOf(r.file).keys[0]));
  for (const Record& r : records) {
    const FileLayout& layout = *records::FindFileLayout(r.file);
    for (const Reference& ref : kReferences) {
      const std::string target(ref.target);
      // Within the target file the field is the record's own key and not a reference. MIVOBIL2
      // shares its billing key with MIVOBIL1 and is passed over as well.
      if (r.file == target || (target == "MIVOBIL1" && r.file == "MIVOBIL2")) continue;
      const Field* field = layout.Find(ref.field);
      if (!field || field->kind != Kind::kText) continue;
      std::string value = records::GetText(r.bytes, field->pos, field->width);
      // Only the first level names the job master record. With a first level of 4 characters, job
      // "100102" is looked up as "1001".
      if (target == "JCJOBMST" && levels.config)
        value = value.substr(0, static_cast<size_t>(levels.config->LevelLength[1]));
      // A blank field refers to nothing and is accepted.
      if (rt::IsBlank(value)) continue;
      const int width = KeysOf(target).keys[0].Length();
      // Filled to the key's width, since the described keys were cut from records at full width
      // and are compared as whole strings.
      const std::string key = rt::Fit(value, width);
      // Described records are looked at first; the installation is asked only when none of them
      // has the key. The 0 is the first key.
      if (described[target].count(key) || stored(target, 0, key)) continue;
      throw Fault(r.line, r.file + ": " + ref.field + " \"" + rt::TrimRight(value) + "\" is no " + ref.what +
                              " of " + target + ", neither described nor in the installation");
    }
  }
}

void Read(const std::string& path, const StoredRecord& stored, std::vector<Record>& out) {
  toml::table root;
  try {
    root = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    // A syntax error becomes a Fault, so it reaches the user with path and line like the faults
    // found here.
    throw Fault(static_cast<int>(e.source().begin.line), std::string(e.description()));
  }
  Levels levels;
  // The job-number levels first: the other files' job numbers need them.
  bool described = false;
  if (const toml::array* jcone = root["JCONE"].as_array()) {
    for (const toml::node& n : *jcone) {
      const toml::table* t = n.as_table();
      const toml::node* code = t ? t->get("code") : nullptr;
      if (code && code->value<std::string>() == "R2") {
        // This pass takes only the levels and adds no record; the general loop below builds "R2"
        // again for the list. No levels are known yet at the first "R2".
        levels.Take(GenericRecord(LayoutOf("JCONE", n), *t, levels), &n);
        described = true;
      }
    }
  }
  // The stored levels are used only when the description gives none of its own. With neither, the
  // first job number met is a fault.
  if (!described)
    if (auto r2 = stored("JCONE", 0, "R2")) levels.Take(*r2, nullptr);
  // A toml++ table keeps its keys sorted, so records come out by section name and not in the order
  // the sections were written.
  for (const auto& [key, node] : root) {
    const std::string section(key.str());
    // Once this has passed, each entry is known to be a table and as_table() below can be used
    // directly.
    if (!node.is_array_of_tables()) Fail(node, section + ": a list of records ([[" + section + "]]) is wanted");
    for (const toml::node& entry : *node.as_array()) {
      const toml::table& t = *entry.as_table();
      const int line = LineOf(t);
      // "format" and "invoice" are short forms that make several records from one entry; any other
      // section name must be a file's name.
      if (section == "format") {
        Format(t, levels, line, out);
      } else if (section == "invoice") {
        Invoice(t, levels, line, out);
      } else {
        out.push_back({section, GenericRecord(LayoutOf(section, t), t, levels), line});
      }
    }
  }
  CheckReferences(out, levels, stored);
}

}  // namespace

// The file must have a layout, as its description text is parsed here. The parse is repeated at
// each call.
recman::FileLayout KeysOf(const std::string& file) {
  recman::FileLayout keys;
  std::string error;
  recman::ParseFileDescription(records::FindFileLayout(file)->Description(), &keys, &error);
  return keys;
}

// Joins the key's segments in their order; positions count from 1. Segments at 1 for 3 bytes and
// at 10 for 2 give bytes 0-2 and 9-10, a value of 5 characters.
std::string KeyValue(const std::string& record, const recman::KeySpec& key) {
  std::string value;
  for (const recman::KeySegment& s : key.segments)
    value += record.substr(static_cast<size_t>(s.position - 1), static_cast<size_t>(s.length));
  return value;
}

bool ReadDescription(const std::string& path, const StoredRecord& stored, std::vector<Record>& records,
                     std::string& error) {
  records.clear();
  try {
    Read(path, stored, records);
    return true;
  } catch (const Fault& f) {
    // A Fault is also a std::exception, so its handler has to come first or the line number would
    // be lost.
    error = f.line > 0 ? path + ":" + std::to_string(f.line) + ": " + f.what() : path + ": " + f.what();
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
  }
  // Records built before the fault are dropped, so a failed reading leaves an empty list and not
  // half a company.
  records.clear();
  return false;
}

// Gathers the conflicts of all records instead of stopping at the first, so one run shows them
// together. An empty result means that none was found.
std::vector<std::string> KeyConflicts(const std::string& path, const std::vector<Record>& records,
                                      const StoredRecord& stored, const StoredSame& stored_same) {
  std::vector<std::string> conflicts;
  // Maps file, key number and key value to the line that first described them; the second map does
  // the same with the whole record for files without a unique key.
  std::map<std::tuple<std::string, size_t, std::string>, int> seen;
  std::map<std::pair<std::string, std::string>, int> seen_records;
  for (const Record& r : records) {
    const recman::FileLayout keys = KeysOf(r.file);
    const bool unique = std::any_of(keys.keys.begin(), keys.keys.end(),
                                    [](const recman::KeySpec& k) { return !k.duplicates; });
    // With no unique key, nothing but an identical record can count as a repeat. Records that
    // share a key value but differ in any byte pass.
    if (!unique) {
      const std::string head = path + ":" + std::to_string(r.line) + ": " + r.file + " record ";
      // emplace leaves an existing entry as it is, so a third copy also names the line of the
      // first.
      auto [first, fresh] = seen_records.emplace(std::make_pair(r.file, r.bytes), r.line);
      if (!fresh)
        conflicts.push_back(head + "is described twice (first at line " + std::to_string(first->second) + ")");
      else if (stored_same(r.file, r.bytes))
        conflicts.push_back(head + "is already in the installation as it is");
      continue;
    }
    for (size_t k = 0; k < keys.keys.size(); ++k) {
      // A key that allows duplicates cannot conflict, even in a file that has another, unique key.
      if (keys.keys[k].duplicates) continue;
      const std::string value = KeyValue(r.bytes, keys.keys[k]);
      const std::string head = path + ":" + std::to_string(r.line) + ": " + r.file + " key " +
                               std::to_string(k + 1) + " \"" + recman::RecordToText(rt::TrimRight(value)) + "\" ";
      auto [first, fresh] = seen.emplace(std::make_tuple(r.file, k, value), r.line);
      // The installation is asked only at the first description of a value, so a repeat is
      // reported as such and not a second time as stored.
      if (!fresh)
        conflicts.push_back(head + "is described twice (first at line " + std::to_string(first->second) + ")");
      else if (stored(r.file, static_cast<int>(k), value))
        conflicts.push_back(head + "is already in the installation");
    }
  }
  return conflicts;
}

// Returns false for an unknown file and leaves `out` as it was; otherwise its former text is
// replaced.
bool DescribeFields(const std::string& file, std::string& out) {
  const FileLayout* layout = records::FindFileLayout(file);
  if (!layout) return false;
  // Indexed by the value of Kind, so the order must follow that type's values. The first entry
  // only holds its place, since text fields are shown with their width.
  static const char* const kKinds[] = {"text", "whole number (2 bytes)", "number (4 bytes)", "number (8 bytes)"};
  out = layout->name + ": records of " + std::to_string(layout->length) + " bytes, " + layout->keys + "\n";
  for (const Field& f : layout->fields)
    out += "  " + rt::Fit(f.name, 24) + " at " + std::to_string(f.pos) + ", " +
           (f.kind == Kind::kText ? "text of up to " + std::to_string(f.width) + " characters"
                                  : std::string(kKinds[static_cast<int>(f.kind)])) +
           "\n";
  return true;
}

}  // namespace company
