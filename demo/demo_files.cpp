#include "demo/demo_files.h"

namespace demo {
namespace {

using K = Kind;

std::vector<int> RealsFrom(int first, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(first + 8 * i);
  return out;
}

std::vector<Field> ControlFields() {
  std::vector<Field> f = {{"code", 1, 2}, {"billing_level", 3, 1}};
  // "R2": five 32-byte level blocks from byte 3.
  for (int i = 1; i <= 5; ++i) {
    const int b = 3 + 32 * (i - 1);
    const std::string n = "level" + std::to_string(i);
    f.push_back({n + "_length", b, 2, K::kInt16});
    f.push_back({n + "_short", b + 2, 10});
    f.push_back({n + "_long", b + 12, 20});
  }
  // "R3": types 1-3 in 19-byte blocks from byte 3, types 4-7 in 18-byte
  // blocks from byte 60.
  for (int i = 1; i <= 7; ++i) {
    const std::string n = "type" + std::to_string(i);
    const int b = i <= 3 ? 3 + 19 * (i - 1) : 60 + 18 * (i - 4);
    const int flags = i <= 3 ? 2 : 1;
    f.push_back({n + "_flags", b, flags});
    f.push_back({n + "_name", b + flags, 15});
    f.push_back({n + "_code", b + flags + 15, 1});
  }
  return f;
}

std::string Data(const std::string& name) { return "c/SUITE/DATA/" + name; }

}  // namespace

const std::vector<FileSpec>& DemoFiles() {
  static const std::vector<FileSpec> files = {
      {"JCONE", Data("JCONE"), 255, "key 1+2", ControlFields(), {}},
      {"ARONE", Data("ARONE"), 255, "key 1+2",
       {{"code", 1, 2}, {"next_invoice", 9, 4, K::kSingle}, {"next_trans", 13, 4, K::kSingle}}, {}},
      {"JCJOBMST", Data("JCJOBMST"), 365, "key 1+20",
       {{"job", 1, 20}, {"description", 21, 30}, {"customer", 66, 5}, {"contract_number", 288, 15},
        {"contract_date", 303, 6}, {"billing_key", 340, 2}}, {}},
      // One record a level code; its own level's key holds the code, the
      // other level keys blanks.
      {"JCLVLUNT", Data("JCLVLUNT"), 130,
       "key 1+19 dup mod key 20+19 dup mod key 39+19 dup mod key 58+19 dup mod key 77+2 dup mod",
       {{"level2", 1, 19}, {"level3", 20, 19}, {"level4", 39, 19}, {"level5", 58, 19},
        {"unit", 77, 2}, {"short", 79, 10}, {"description", 89, 30}}, {}},
      {"JCINCMST", Data("JCINCMST"), 235, "key 1+20",
       {{"job", 1, 20}, {"contract_number", 21, 15}, {"contract_date", 36, 6},
        {"contract_amount", 42, 8, K::kReal}, {"billing_key", 50, 2},
        {"increment_factor", 52, 8, K::kReal}, {"percent_billed", 60, 8, K::kReal},
        {"last_thru_date", 68, 6}, {"retainage_factor", 75, 8, K::kReal},
        {"last_invoice_date", 83, 6}, {"billed_to_date", 129, 8, K::kReal},
        {"retained_to_date", 161, 8, K::kReal}},
       [] {
         std::vector<int> r = {42, 52, 60, 75};
         for (int p : RealsFrom(89, 18)) r.push_back(p);
         return r;
       }()},
      {"JCCSTMST", Data("JCCSTMST"), 87, "key 1+20 dup", {{"job", 1, 20}}, {}},
      {"JCHSTTRN", Data("JCHSTTRN"), 110, "key 1+20 dup",
       {{"job", 1, 20}, {"date", 21, 6}, {"cost_type", 27, 1}, {"description", 30, 30},
        {"document", 60, 6}, {"reference", 66, 6}, {"units", 72, 8, K::kReal},
        {"amount", 80, 8, K::kReal}, {"source", 88, 1}},
       {72, 80}},
      // Twelve blocks of four reals from byte 21; the fourth of each block
      // is the total the billing program takes.
      {"JCCSTTOT", Data("JCCSTTOT"), 404, "key 1+20 dup",
       {{"job", 1, 20}, {"labor_units", 45, 8, K::kReal}, {"labor_cost", 77, 8, K::kReal},
        {"material_units", 109, 8, K::kReal}, {"material_cost", 141, 8, K::kReal},
        {"equipment_units", 173, 8, K::kReal}, {"equipment_cost", 205, 8, K::kReal},
        {"admin_cost", 237, 8, K::kReal}, {"subcontract_cost", 269, 8, K::kReal},
        {"burden_cost", 301, 8, K::kReal}, {"overhead_cost", 333, 8, K::kReal}},
       RealsFrom(21, 48)},
      {"JCCURTRN", Data("JCCURTRN"), 110, "key 1+20 dup", {{"job", 1, 20}}, {}},
      {"TEKAHOLD", Data("TEKAHOLD"), 90, "key 1+6 dup key 7+20 dup",
       {{"document", 1, 6}, {"job", 7, 20}, {"cost_type", 27, 1}, {"description", 30, 30},
        {"units", 70, 8, K::kReal}, {"amount", 78, 8, K::kReal}},
       {70, 78}},
      // The terms, FOB and ship-via codes stand at 1, 2 and 3; a record
      // fills only its own and holds the character 255 in the other two, so
      // that no blank code matches a record of another kind.
      {"ARDEFLTS", Data("ARDEFLTS"), 140, "key 1+1 dup key 2+1 dup key 3+1 dup",
       {{"terms", 1, 1}, {"fob", 2, 1}, {"ship_via", 3, 1}, {"text", 6, 15},
        {"days", 21, 2, K::kInt16}}, {}},
      {"ARCUST", Data("ARCUST"), 375, "key 1+5 key 6+30 dup mod",
       {{"customer", 1, 5}, {"name", 6, 30}, {"address1", 36, 30}, {"address2", 66, 30},
        {"address3", 96, 30}, {"city", 126, 15}, {"state", 141, 2}, {"zip", 143, 9},
        {"country", 152, 3}, {"attention", 155, 30}, {"flags", 337, 4}, {"terms", 345, 1},
        {"fob", 346, 1}, {"ship_via", 347, 1}, {"class", 348, 5}, {"territory", 361, 5},
        {"salesperson", 366, 5}, {"comment", 371, 2}},
       {329}},
      {"ARCLASS", Data("ARCLASS"), 40, "key 1+5", {{"code", 1, 5}, {"description", 6, 30}}, {}},
      {"ARTERR", Data("ARTERR"), 60, "key 1+5",
       {{"code", 1, 5}, {"description", 6, 30}}, {36, 44}},
      {"ARSLSMN", Data("ARSLSMN"), 80, "key 1+5",
       {{"code", 1, 5}, {"description", 6, 30}}, {59, 67}},
      {"ARCOMMNT", Data("ARCOMMNT"), 70, "key 1+2", {{"code", 1, 2}, {"description", 3, 60}}, {}},
      {"GLACCT", Data("GLACCT"), 60, "key 1+8", {{"account", 1, 8}, {"description", 9, 30}}, {}},
      {"AROPEN", Data("AROPEN"), 128, "key 1+5 dup key 21+5 dup", {}, {}},
      {"ARBAL", Data("ARBAL"), 200, "key 1+5", {}, {}},
      {"ARDIST", Data("ARDIST"), 64, "key 1+5 dup", {}, {}},
      {"MIVOHOLD", Data("MIVOHOLD"), 35, "key 1+5 dup", {}, {}},
      {"MIVOBIL1", Data("MIVOBIL1"), 410, "key 1+2 key 3+30 dup mod", {}, {}},
      {"MIVOBIL2", Data("MIVOBIL2"), 1200, "key 1+2", {}, {}},
      {"MIVOHDR", Data("MIVOHDR"), 1200, "key 1+20 dup mod key 205+5", {}, {}},
      {"MIVOLIN", Data("MIVOLIN"), 100, "key 1+5 dup", {}, {}},
      // The inventory menu's files for DURAENT, empty.
      {"IVITEM", Data("IVITEM"), 100, "key 1+18", {}, {}},
      {"IVLOC", Data("IVLOC"), 40, "key 1+5", {}, {}},
      {"IVCLASS", Data("IVCLASS"), 40, "key 1+5", {}, {}},
      {"IVTRANS", Data("IVTRANS"), 128, "key 1+18 dup", {}, {}},
  };
  return files;
}

}  // namespace demo
