#include "demo/forms_builder.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>

#include "formslib/form_stream.h"
#include "formslib/printer_definitions.h"
#include "records/file_layouts.h"
#include "records/forms_records.h"

namespace forms_builder {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string TextOf(const toml::table& t, const char* key, const std::string& where, const std::string& otherwise = "") {
  const toml::node* n = t.get(key);
  if (!n) return otherwise;
  if (auto s = n->value<std::string>()) return *s;
  Fail(where + "." + key + ": a text is wanted");
}

int NumberOf(const toml::table& t, const char* key, const std::string& where, int otherwise = -1) {
  const toml::node* n = t.get(key);
  if (!n) {
    if (otherwise < 0) Fail(where + "." + key + ": a number is wanted");
    return otherwise;
  }
  if (auto v = n->value<int64_t>()) return static_cast<int>(*v);
  Fail(where + "." + key + ": a whole number is wanted");
}

std::vector<std::string> TextsOf(const toml::table& t, const char* key, const std::string& where) {
  std::vector<std::string> out;
  const toml::node* n = t.get(key);
  if (!n) return out;
  const toml::array* a = n->as_array();
  if (!a) Fail(where + "." + key + ": a list of texts is wanted");
  for (const toml::node& e : *a) {
    auto s = e.value<std::string>();
    if (!s) Fail(where + "." + key + ": a list of texts is wanted");
    out.push_back(*s);
  }
  return out;
}

// The tables of a list key ([[key]] or key = [{...}]).
std::vector<const toml::table*> TablesOf(const toml::table& t, const char* key, const std::string& where) {
  std::vector<const toml::table*> out;
  const toml::node* n = t.get(key);
  if (!n) return out;
  const toml::array* a = n->as_array();
  if (!a) Fail(where + "." + key + ": a list of tables is wanted");
  for (const toml::node& e : *a) {
    const toml::table* table = e.as_table();
    if (!table) Fail(where + "." + key + ": a list of tables is wanted");
    out.push_back(table);
  }
  return out;
}

void CheckWindow(int window, int last, const std::string& where) {
  if (window < 1 || window > last) Fail(where + ": window " + std::to_string(window) + " is not 1-" + std::to_string(last));
}

int DictionaryType(records::Kind kind) {
  switch (kind) {
    case records::Kind::kText: return 0;
    case records::Kind::kInt16: return 1;
    default: return 9;
  }
}

BuiltFile FileOf(const std::string& name, const std::string& folder, const records::FileLayout& layout) {
  return BuiltFile{name, "c/SUITE/" + folder + "/" + name, "C:\\SUITE\\" + folder + "\\" + name, layout.Description(), {}};
}

void BuildDictionary(const toml::table& root, BuiltFile& files, BuiltFile& fields) {
  for (const toml::table* d : TablesOf(root, "dictionary", "dictionary")) {
    const std::string where = "dictionary " + TextOf(*d, "name", "dictionary");
    const int id = NumberOf(*d, "id", where);
    const std::string name = TextOf(*d, "name", where);
    const std::string layout_name = TextOf(*d, "layout", where);
    const std::string prefix = TextOf(*d, "prefix", where);
    const records::FileLayout* layout = records::FindFileLayout(layout_name);
    if (!layout) Fail(where + ": no layout " + layout_name);
    files.records.push_back(records::Pack(records::DictionaryFileLayout(),
                                          records::DictionaryFileRecord{static_cast<int16_t>(id), name, ""}));
    int k = 0;
    auto add = [&](const std::string& field_name, const records::Field& f, int width) {
      const bool real = f.kind == records::Kind::kReal || f.kind == records::Kind::kSingle;
      fields.records.push_back(records::Pack(
          records::DictionaryFieldLayout(),
          records::DictionaryFieldRecord{static_cast<int16_t>(100 * id + ++k), static_cast<int16_t>(id), field_name,
                                         std::string(1, static_cast<char>(DictionaryType(f.kind))),
                                         static_cast<int16_t>(f.pos - 1), static_cast<int16_t>(width),
                                         std::string(1, static_cast<char>(real ? 2 : 0))}));
    };
    for (const records::Field& f : layout->fields) add(prefix + Upper(f.name), f, f.width);
    // A part: a text field over the first characters of a layout field
    // (the level-1 part of a job number, which joins the job file).
    for (const toml::table* part : TablesOf(*d, "parts", where)) {
      const std::string at = where + ".parts";
      const std::string of = TextOf(*part, "field", at);
      const records::Field* f = layout->Find(of);
      const int width = NumberOf(*part, "length", at);
      if (!f || f->kind != records::Kind::kText) Fail(at + ": no text field " + of + " in " + layout_name);
      if (width < 1 || width > f->width) Fail(at + ": the length of a part lies within its field's");
      add(TextOf(*part, "name", at), *f, width);
    }
  }
}

void BuildPrinters(const toml::table& root, BuiltFile& printers, BuiltFile& controls) {
  for (const toml::table* p : TablesOf(root, "printer", "printer")) {
    const std::string where = "printer " + TextOf(*p, "code", "printer");
    records::PrinterRecord r{TextOf(*p, "code", where), TextOf(*p, "name", where), TextOf(*p, "port", where),
                             TextOf(*p, "server", where), TextOf(*p, "queue", where)};
    if (r.code.size() != 2) Fail(where + ": a printer code has two characters");
    printers.records.push_back(records::Pack(records::PrinterLayout(), r));
    const std::vector<std::string> strings = TextsOf(*p, "controls", where);
    if (strings.empty()) continue;
    if (strings.size() > records::kControlStringCount) Fail(where + ": at most 19 control strings");
    records::ControlStringRecord c{r.code, {}};
    for (size_t k = 0; k < strings.size(); ++k) {
      std::string bytes;
      int error = 0;
      forms::ParseControlCodeList(strings[k], bytes, error);
      if (error != 0 || strings[k].size() > records::kControlStringWidth)
        Fail(where + ": control string " + std::to_string(k + 1) + " does not parse (error " + std::to_string(error) + ")");
      c.strings[k + 1] = strings[k];
    }
    controls.records.push_back(records::Pack(records::ControlStringLayout(), c));
  }
}

// The stream of one page.
std::string PageStream(const toml::table& page, const std::string& where, PageOutline& outline) {
  outline.header_lines = NumberOf(page, "header_lines", where);
  outline.footer_lines = NumberOf(page, "footer_lines", where);
  outline.body_lines = NumberOf(page, "body_lines", where);
  outline.page_length = NumberOf(page, "page_length", where);
  std::string stream =
      forms::FormStreamHead(outline.header_lines, outline.footer_lines, outline.body_lines, outline.page_length);
  const char* file_keys[] = {"", "header_files", "item_files"};
  for (int w = 1; w <= 2; ++w)
    for (const std::string& file : TextsOf(page, file_keys[w], where)) {
      outline.files[w].push_back(file);
      stream += forms::FormStreamEntry(w, 'F', 0, file);
    }
  for (const toml::table* j : TablesOf(page, "joins", where)) {
    const int w = NumberOf(*j, "window", where + ".joins");
    CheckWindow(w, 2, where + ".joins");
    stream += forms::FormStreamEntry(w, 'J', NumberOf(*j, "file", where + ".joins"),
                                     forms::JoinSpecData(NumberOf(*j, "key", where + ".joins", 0),
                                                         TextOf(*j, "link", where + ".joins")));
  }
  std::map<int, int> formula_count;
  for (const toml::table* f : TablesOf(page, "formulas", where)) {
    const std::string at = where + ".formulas";
    const int w = NumberOf(*f, "window", at);
    CheckWindow(w, 2, at);
    const std::string name = TextOf(*f, "name", at);
    const int index = ++formula_count[w];
    outline.formulas[w].push_back(name);
    stream += forms::FormStreamEntry(w, 'S', 0, forms::FieldDescriptorData(0, 0, 0, 9, 0, 8, 2, "F "));
    stream += forms::FormStreamEntry(w, 's', 0, name);
    stream += forms::FormStreamEntry(w, 'A', index, name);
    stream += forms::FormStreamEntry(w + 2, 'A', index, forms::FormulaDefinitionData(TextOf(*f, "text", at)));
  }
  const char* text_keys[] = {"", "header", "body", "footer"};
  for (int w = 1; w <= 3; ++w) {
    const std::vector<std::string> lines = TextsOf(page, text_keys[w], where);
    for (size_t n = 0; n < lines.size(); ++n) {
      outline.text[w].push_back(lines[n]);
      if (!lines[n].empty()) stream += forms::FormStreamEntry(w, 'U', static_cast<int>(n) + 2, lines[n]);
    }
  }
  std::map<int, int> placement_count;
  for (const toml::table* f : TablesOf(page, "fields", where)) {
    const std::string at = where + ".fields";
    const int w = NumberOf(*f, "window", at);
    CheckWindow(w, 3, at);
    std::string name = TextOf(*f, "name", at);
    const std::string sum = TextOf(*f, "sum", at);
    if (!sum.empty()) name = "\xE4(" + sum + ")";
    const std::string source = TextOf(*f, "source", at, "X");
    outline.placements[w].push_back(name);
    stream += forms::FormStreamEntry(
        w, 'D', ++placement_count[w],
        forms::FieldPlacementData(NumberOf(*f, "line", at), NumberOf(*f, "column", at), NumberOf(*f, "width", at),
                                  NumberOf(*f, "attribute", at, 0), source.empty() ? 'X' : source[0], name,
                                  TextOf(*f, "mask", at)));
  }
  for (const toml::table* a : TablesOf(page, "attributes", where)) {
    const int w = NumberOf(*a, "window", where + ".attributes");
    CheckWindow(w, 3, where + ".attributes");
    stream += forms::FormStreamEntry(w, 'P', 0,
                                     forms::WindowAttributeData(NumberOf(*a, "attribute", where, 0),
                                                                TextOf(*a, "tag", where, "Body Text")));
  }
  if (const toml::node* end = page.get("page_end_string"); end && end->value_or(false))
    stream += forms::FormStreamEntry(1, 'B', 0, "\x01");
  return stream + forms::kFormStreamEnd;
}

void BuildForms(const toml::table& root, BuiltFile& titles, BuiltFile& definitions) {
  for (const toml::table* form : TablesOf(root, "form", "form")) {
    const std::string where = "form " + TextOf(*form, "title", "form");
    const int number = NumberOf(*form, "number", where);
    titles.records.push_back(records::Pack(
        records::FormTitleLayout(),
        records::FormTitleRecord{TextOf(*form, "app_code", where, "AR"), TextOf(*form, "program", where, "MIVOIVPT"),
                                 TextOf(*form, "title", where), static_cast<int16_t>(number)}));
    for (const toml::table* page : TablesOf(*form, "page", where)) {
      const int p = NumberOf(*page, "page", where + ".page");
      PageOutline ignored;
      const std::vector<std::string> chunks =
          forms::SplitFormStream(PageStream(*page, where + " page " + std::to_string(p), ignored));
      if (chunks.size() >= 1000) Fail(where + ": page " + std::to_string(p) + " is too long");
      for (size_t n = 0; n < chunks.size(); ++n)
        definitions.records.push_back(records::Pack(
            records::FormDefinitionLayout(),
            records::FormDefinitionRecord{static_cast<int16_t>(number),
                                          static_cast<int16_t>(1000 * (p - 1) + static_cast<int>(n) + 1), chunks[n]}));
    }
  }
}

}  // namespace

bool BuildFormsFiles(const std::string& toml_text, std::vector<BuiltFile>& files, std::string& error) {
  try {
    const toml::table root = toml::parse(toml_text);
    files = {FileOf("ARKQTITL", "DATA", records::Describe(records::FormTitleLayout())),
             FileOf("ARKQDEFN", "DATA", records::Describe(records::FormDefinitionLayout())),
             FileOf("FILE.DDF", "RESOURCE", records::Describe(records::DictionaryFileLayout())),
             FileOf("FIELD.DDF", "RESOURCE", records::Describe(records::DictionaryFieldLayout())),
             FileOf("HOBSCAN", "UTIL", records::Describe(records::PrinterLayout())),
             FileOf("NIRVOSTE", "UTIL", records::Describe(records::ControlStringLayout()))};
    BuildForms(root, files[0], files[1]);
    BuildDictionary(root, files[2], files[3]);
    BuildPrinters(root, files[4], files[5]);
    return true;
  } catch (const toml::parse_error& e) {
    error = std::string(e.description()) + " at line " + std::to_string(e.source().begin.line);
  } catch (const std::exception& e) {
    error = e.what();
  }
  return false;
}

bool DescribedPage(const std::string& toml_text, int form_number, int page, PageOutline& outline,
                   std::string& error) {
  try {
    const toml::table root = toml::parse(toml_text);
    for (const toml::table* form : TablesOf(root, "form", "form")) {
      if (NumberOf(*form, "number", "form") != form_number) continue;
      for (const toml::table* p : TablesOf(*form, "page", "form"))
        if (NumberOf(*p, "page", "form.page") == page) {
          PageStream(*p, "form.page", outline);
          return true;
        }
    }
    error = "no such page";
  } catch (const toml::parse_error& e) {
    error = std::string(e.description());
  } catch (const std::exception& e) {
    error = e.what();
  }
  return false;
}

}  // namespace forms_builder
