// Makes the demo company's record-manager files from its description.
// Usage: demo_gen <company.toml> <output folder>
// Writes, per file, <NAME>.desc (its place below the installation and its
// recutil description) and <NAME>.rec (its records in hex, one a line),
// which make_home.sh loads into the demo installation's store.
#include <toml++/toml.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "billing/invoice_record.h"
#include "demo/demo_files.h"
#include "formats/billing_format_record.h"
#include "frame/record_fields.h"

namespace {

using demo::FileSpec;
using demo::Kind;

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
      job += frame::Fit(part, length[i + 1]);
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

std::string GenericRecord(const FileSpec& spec, const toml::table& values, const Levels& levels,
                          const std::string& where) {
  std::string r(static_cast<size_t>(spec.length), ' ');
  for (int p : spec.zero_reals) frame::PutReal(r, p, 0);
  if (spec.name == "ARDEFLTS") r.replace(0, 3, 3, '\xFF');
  for (const auto& [key, node] : values) {
    const std::string name(key.str());
    const std::string at = where + "." + name;
    const demo::Field* field = nullptr;
    for (const demo::Field& f : spec.fields)
      if (f.name == name) field = &f;
    if (!field) Fail(at + ": no such field of " + spec.name);
    switch (field->kind) {
      case Kind::kText:
        frame::PutText(r, field->pos, field->width,
                       name == "job" ? levels.Job(node, at) : Text(node, at));
        break;
      case Kind::kInt16: frame::PutInt16(r, field->pos, static_cast<int16_t>(Number(node, at))); break;
      case Kind::kSingle: frame::PutSingle(r, field->pos, static_cast<float>(Number(node, at))); break;
      case Kind::kReal: frame::PutReal(r, field->pos, Number(node, at)); break;
    }
  }
  r.resize(static_cast<size_t>(spec.length), ' ');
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

// A billing format: its header and its detail record.
void Format(const toml::table& t, const std::string& where, std::vector<std::string>& headers,
            std::vector<std::string>& details) {
  formats::BillingFormatHeader h;
  formats::BillingFormatDetail d;
  for (const auto& [key, node] : t) {
    const std::string k(key.str()), at = where + "." + k;
    if (k == "key") h.billing_key = d.billing_key = Text(node, at);
    else if (k == "description") h.description = Text(node, at);
    else if (k == "load_original") h.load_original = Text(node, at);
    else if (k == "load_change_orders") h.load_change_orders = Text(node, at);
    else if (k == "accumulate_detail") h.accumulate_detail = Text(node, at);
    else if (k != "rows" && k != "lines" && k != "row16_values" && k != "row17_values")
      Fail(at + ": no such field of a billing format");
  }
  const toml::array& rows = ArrayOf(t, "rows", where);
  if (rows.size() > formats::kVariableRows) Fail(where + ".rows: at most 17");
  for (size_t i = 0; i < rows.size(); ++i) {
    auto v = TextRow(*rows.get(i), 3, where + ".rows");
    h.rows[i + 1] = {v[0], v[1], v[2], 0, 0};
  }
  for (int row : {16, 17}) {
    const toml::array& values = ArrayOf(t, row == 16 ? "row16_values" : "row17_values", where);
    if (values.size() > 2) Fail(where + ": two values a row");
    if (values.size() > 0) h.rows[row].actual = Number(*values.get(0), where);
    if (values.size() > 1) h.rows[row].change_order = Number(*values.get(1), where);
  }
  const toml::array& lines = ArrayOf(t, "lines", where);
  if (lines.size() > formats::kFormulaLines) Fail(where + ".lines: at most 14");
  for (size_t i = 0; i < lines.size(); ++i) {
    auto v = TextRow(*lines.get(i), 6, where + ".lines");
    d.lines[i + 1] = {v[0], v[1], v[2], v[3], v[4], v[5]};
  }
  headers.push_back(formats::PackFormatHeader(h));
  details.push_back(formats::PackFormatDetail(d));
}

// An invoice header with its lines.
void Invoice(const toml::table& t, const Levels& levels, const std::string& where,
             std::vector<std::string>& headers, std::vector<std::string>& lines) {
  using H = billing::InvoiceHeaderRecord;
  static const std::map<std::string, std::string H::*> texts = {
      {"customer_number", &H::customer_number}, {"customer_name", &H::customer_name},
      {"address1", &H::address1}, {"address2", &H::address2}, {"address3", &H::address3},
      {"city", &H::city}, {"state", &H::state}, {"zip", &H::zip}, {"country", &H::country},
      {"attention", &H::attention}, {"trans", &H::trans}, {"status", &H::status},
      {"invoice_date", &H::invoice_date}, {"age_date", &H::age_date},
      {"from_date", &H::from_date}, {"thru_date", &H::thru_date},
      {"contract_date", &H::contract_date}, {"contract_number", &H::contract_number},
      {"buyer", &H::buyer}, {"customer_po", &H::customer_po}, {"terms", &H::terms},
      {"fob", &H::fob}, {"ship_via", &H::ship_via}, {"billing_key", &H::billing_key},
      {"territory", &H::territory}, {"salesperson", &H::salesperson}, {"comment", &H::comment},
      {"class", &H::class_code}};
  H h;
  for (const auto& [key, node] : t) {
    const std::string k(key.str()), at = where + "." + k;
    if (k == "job") h.job_number = levels.Job(node, at);
    else if (texts.count(k)) h.*texts.at(k) = Text(node, at);
    else if (k != "lines") Fail(at + ": no such field of an invoice");
  }
  headers.push_back(billing::PackInvoiceHeader(h));
  const toml::array& rows = ArrayOf(t, "lines", where);
  for (size_t i = 0; i < rows.size(); ++i) {
    auto v = TextRow(*rows.get(i), 7, where + ".lines");
    billing::InvoiceLineRecord l{h.trans, h.job_number, v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
    lines.push_back(billing::PackInvoiceLine(l));
  }
}

void Write(const std::filesystem::path& dir, const FileSpec& spec, const std::vector<std::string>& records) {
  std::ofstream desc(dir / (spec.name + ".desc"));
  desc << "# location: " << spec.location << "\nlength " << spec.length << " " << spec.keys << "\n";
  if (records.empty()) return;
  std::ofstream rec(dir / (spec.name + ".rec"));
  for (const std::string& r : records) rec << Hex(r) << "\n";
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
        Format(t, where, records["MIVOBIL1"], records["MIVOBIL2"]);
      } else if (section == "invoice") {
        Invoice(t, levels, where, records["MIVOHDR"], records["MIVOLIN"]);
      } else {
        const FileSpec* spec = nullptr;
        for (const FileSpec& s : demo::DemoFiles())
          if (s.name == section) spec = &s;
        if (!spec) Fail(section + ": no such file");
        records[section].push_back(GenericRecord(*spec, t, levels, where));
      }
    }
  }
  std::filesystem::create_directories(out);
  for (const FileSpec& spec : demo::DemoFiles()) Write(out, spec, records[spec.name]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: demo_gen <company.toml> <output folder>\n");
    return 2;
  }
  try {
    Generate(argv[1], argv[2]);
  } catch (const toml::parse_error& e) {
    std::cerr << argv[1] << ": " << e.description() << " at line " << e.source().begin.line << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
