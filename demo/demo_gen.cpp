// Makes the demo company's record-manager files from its description, or
// every file of the system empty for a new installation.
// Usage: demo_gen <company.toml> <output folder>
//        demo_gen --empty <output folder>
// Writes, per file, <NAME>.desc (its place below the installation and its
// recutil description) and <NAME>.rec (its records in hex, one a line; none
// for an empty file), which make_home.sh loads into the installation's
// store.
#include <CLI/CLI.hpp>
#include <toml++/toml.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/billing_format_record.h"
#include "records/file_layouts.h"
#include "runtime/text.h"

namespace {

using records::Field;
using records::FileLayout;
using records::Kind;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

std::string Text(const toml::node& n, const std::string& where) {
  if (auto s = n.value<std::string>()) return *s;
  Fail(where + ": a text is wanted");
}

double Number(const toml::node& n, const std::string& where) {
  if (auto d = n.value<double>()) return *d;
  Fail(where + ": a number is wanted");
}

// Job numbers are written as their level parts; each part takes its
// level's length from JCONE "R2".
struct Levels {
  int length[6] = {0, 20, 0, 0, 0, 0};

  std::string Job(const toml::node& n, const std::string& where) const {
    if (n.is_string()) return Text(n, where);
    const toml::array* parts = n.as_array();
    if (!parts || parts->size() > 5) Fail(where + ": a job number is a text or up to five level parts");
    std::string job;
    for (size_t i = 0; i < parts->size(); ++i) {
      const std::string part = Text(*parts->get(i), where);
      if (static_cast<int>(part.size()) > length[i + 1]) Fail(where + ": level part too long: " + part);
      job += rt::Fit(part, length[i + 1]);
    }
    return job;
  }
};

std::string Hex(const std::string& record) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : record) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

const FileLayout& LayoutOf(const std::string& name) {
  const FileLayout* layout = records::FindFileLayout(name);
  if (!layout) Fail(name + ": no such file");
  return *layout;
}

const Field& FieldOf(const FileLayout& layout, const std::string& name, const std::string& where) {
  const Field* field = layout.Find(name);
  if (!field) Fail(where + ": no such field of " + layout.name);
  return *field;
}

// Sets field `name` of `record` to the value `node` describes: a text, a
// job number (the field "job") or a number.
void Set(const FileLayout& layout, std::string& record, const std::string& name, const toml::node& node,
         const Levels& levels, const std::string& where) {
  const Field& field = FieldOf(layout, name, where);
  if (field.kind == Kind::kText)
    records::PutText(record, field.pos, field.width, name == "job" ? levels.Job(node, where) : Text(node, where));
  else
    records::PutNumber(record, field, Number(node, where));
}

void SetText(const FileLayout& layout, std::string& record, const std::string& name, const std::string& text,
             const std::string& where) {
  const Field& field = FieldOf(layout, name, where);
  records::PutText(record, field.pos, field.width, text);
}

// A record of a file the description fills field by field. The terms, FOB
// and ship-via records of ARDEFLTS hold the character 255 in the two codes
// that are not theirs, so that no blank code matches a record of another
// kind.
std::string GenericRecord(const FileLayout& layout, const toml::table& values, const Levels& levels,
                          const std::string& where) {
  std::string r = layout.empty_record;
  if (layout.name == "ARDEFLTS") r.replace(0, 3, 3, '\xFF');
  for (const auto& [key, node] : values) {
    const std::string name(key.str());
    Set(layout, r, name, node, levels, where + "." + name);
  }
  return r;
}

std::vector<std::string> TextRow(const toml::node& n, size_t count, const std::string& where) {
  const toml::array* a = n.as_array();
  if (!a || a->size() > count) Fail(where + ": up to " + std::to_string(count) + " texts");
  std::vector<std::string> out(count);
  for (size_t i = 0; i < a->size(); ++i) out[i] = Text(*a->get(i), where);
  return out;
}

const toml::array& ArrayOf(const toml::table& t, const char* key, const std::string& where) {
  static const toml::array empty;
  const toml::node* n = t.get(key);
  if (!n) return empty;
  if (!n->is_array()) Fail(where + "." + key + ": an array is wanted");
  return *n->as_array();
}

// A billing format: its header and its detail record. The description's
// "key" is the billing key of both; "rows" gives each row's name and its
// two variable names, "row16_values" and "row17_values" the constants of
// those rows, "lines" each formula line's six fields.
void Format(const toml::table& t, const Levels& levels, const std::string& where,
            std::vector<std::string>& headers, std::vector<std::string>& details) {
  const FileLayout& header_layout = LayoutOf("MIVOBIL1");
  const FileLayout& detail_layout = LayoutOf("MIVOBIL2");
  std::string h = header_layout.empty_record, d = detail_layout.empty_record;
  for (const auto& [key, node] : t) {
    const std::string k(key.str()), at = where + "." + k;
    if (k == "key") {
      Set(header_layout, h, "billing_key", node, levels, at);
      Set(detail_layout, d, "billing_key", node, levels, at);
    } else if (k != "rows" && k != "lines" && k != "row16_values" && k != "row17_values") {
      Set(header_layout, h, k, node, levels, at);
    }
  }
  static const char* const kRowFields[] = {"name", "contract_name", "change_name"};
  const toml::array& rows = ArrayOf(t, "rows", where);
  if (rows.size() > records::kVariableRows) Fail(where + ".rows: at most 17");
  for (size_t i = 0; i < rows.size(); ++i) {
    auto v = TextRow(*rows.get(i), 3, where + ".rows");
    for (size_t j = 0; j < 3; ++j)
      SetText(header_layout, h, "row" + std::to_string(i + 1) + "_" + kRowFields[j], v[j], where + ".rows");
  }
  static const char* const kValueFields[] = {"actual", "change_order"};
  for (int row : {16, 17}) {
    const std::string k = "row" + std::to_string(row) + "_values";
    const toml::array& values = ArrayOf(t, k.c_str(), where);
    if (values.size() > 2) Fail(where + ": two values a row");
    for (size_t j = 0; j < values.size(); ++j)
      Set(header_layout, h, "row" + std::to_string(row) + "_" + kValueFields[j], *values.get(j), levels,
          where + "." + k);
  }
  static const char* const kLineFields[] = {"description", "formula", "undr", "jc", "debit_account",
                                            "credit_account"};
  const toml::array& lines = ArrayOf(t, "lines", where);
  if (lines.size() > records::kFormulaLines) Fail(where + ".lines: at most 14");
  for (size_t i = 0; i < lines.size(); ++i) {
    auto v = TextRow(*lines.get(i), 6, where + ".lines");
    for (size_t j = 0; j < 6; ++j)
      SetText(detail_layout, d, "line" + std::to_string(i + 1) + "_" + kLineFields[j], v[j], where + ".lines");
  }
  headers.push_back(h);
  details.push_back(d);
}

// An invoice header with its lines: "lines" gives each line's date, cost
// type, description, document, reference, units and amount; a line takes
// the header's TRANS and job numbers.
void Invoice(const toml::table& t, const Levels& levels, const std::string& where,
             std::vector<std::string>& headers, std::vector<std::string>& lines) {
  const FileLayout& header_layout = LayoutOf("MIVOHDR");
  const FileLayout& line_layout = LayoutOf("MIVOLIN");
  std::string h = header_layout.empty_record;
  for (const auto& [key, node] : t) {
    const std::string k(key.str());
    if (k != "lines") Set(header_layout, h, k, node, levels, where + "." + k);
  }
  headers.push_back(h);
  static const char* const kLineFields[] = {"date", "cost_type", "description", "document",
                                            "reference", "units", "amount"};
  const toml::array& rows = ArrayOf(t, "lines", where);
  for (size_t i = 0; i < rows.size(); ++i) {
    auto v = TextRow(*rows.get(i), 7, where + ".lines");
    std::string l = line_layout.empty_record;
    for (const char* shared : {"trans", "job"}) {
      const Field& from = FieldOf(header_layout, shared, where);
      SetText(line_layout, l, shared, records::GetText(h, from.pos, from.width), where);
    }
    for (size_t j = 0; j < 7; ++j) SetText(line_layout, l, kLineFields[j], v[j], where + ".lines");
    lines.push_back(l);
  }
}

// Every file of the demo lies in the installation's data folder.
void Write(const std::filesystem::path& dir, const FileLayout& layout, const std::vector<std::string>& records) {
  std::ofstream desc(dir / (layout.name + ".desc"));
  desc << "# location: c/SUITE/DATA/" << layout.name << "\n" << layout.Description() << "\n";
  if (records.empty()) return;
  std::ofstream rec(dir / (layout.name + ".rec"));
  for (const std::string& r : records) rec << Hex(r) << "\n";
}

void WriteAll(const std::filesystem::path& out, std::map<std::string, std::vector<std::string>>& records) {
  std::filesystem::create_directories(out);
  for (const FileLayout& layout : records::FileLayouts()) Write(out, layout, records[layout.name]);
}

void Generate(const std::string& description, const std::filesystem::path& out) {
  toml::table root = toml::parse_file(description);
  std::map<std::string, std::vector<std::string>> records;
  Levels levels;
  // The job-number levels first: the other files' job numbers need them.
  for (const toml::node& n : ArrayOf(root, "JCONE", "JCONE")) {
    const toml::table* t = n.as_table();
    if (t && t->get("code") && Text(*t->get("code"), "JCONE.code") == "R2")
      for (int i = 1; i <= 5; ++i)
        if (const toml::node* len = t->get("level" + std::to_string(i) + "_length"))
          levels.length[i] = static_cast<int>(Number(*len, "JCONE"));
  }
  for (const auto& [key, node] : root) {
    const std::string section(key.str());
    if (!node.is_array_of_tables()) Fail(section + ": a list of records ([[" + section + "]]) is wanted");
    const toml::array& list = *node.as_array();
    for (size_t i = 0; i < list.size(); ++i) {
      const toml::table& t = *list.get(i)->as_table();
      const std::string where = section + "[" + std::to_string(i + 1) + "]";
      if (section == "format") {
        Format(t, levels, where, records["MIVOBIL1"], records["MIVOBIL2"]);
      } else if (section == "invoice") {
        Invoice(t, levels, where, records["MIVOHDR"], records["MIVOLIN"]);
      } else {
        records[section].push_back(GenericRecord(LayoutOf(section), t, levels, where));
      }
    }
  }
  WriteAll(out, records);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writes the record-manager files of an installation as descriptions and records for make_home.sh."};
  std::vector<std::string> args;
  bool empty = false;
  app.add_option("arguments", args, "<company.toml> <output folder>, or with --empty the output folder only")
      ->required()
      ->expected(1, 2);
  app.add_flag("--empty", empty, "every file of the system without records, for a new installation");
  CLI11_PARSE(app, argc, argv);
  if (args.size() != (empty ? 1u : 2u)) {
    std::cerr << "demo_gen: " << (empty ? "only the output folder goes with --empty" : "a company description and an output folder are wanted") << "\n" << app.help();
    return 2;
  }
  const std::string company = empty ? "" : args[0];
  const std::string out = args.back();
  try {
    if (empty) {
      std::map<std::string, std::vector<std::string>> none;
      WriteAll(out, none);
    } else {
      Generate(company, out);
    }
  } catch (const toml::parse_error& e) {
    std::cerr << company << ": " << e.description() << " at line " << e.source().begin.line << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << (empty ? out : company) << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
