#include "formslib/form_preparation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "formslib/field_formula.h"
#include "formslib/form_stream.h"
#include "formslib/print_routines.h"
#include "records/forms_records.h"
#include "records/record_fields.h"
#include "runtime/text.h"
#include "screenlib/message_box.h"

namespace forms {
namespace {

std::pair<int, int> PlacementKey(const std::string& placement) {
  const records::FieldPlacementRecord p = records::UnpackFieldPlacement(placement);
  return {p.line, p.column};
}

}  // namespace

void SortFormFields(FormsCommon& area) {
  for (size_t w = 1; w <= kWindows; ++w) {
    auto& placements = area.FormPlacement[w];
    const int n = std::min<int>(area.FormPlacementCount[w], kPlacementLimit);
    for (int i = 1; i <= n; ++i)
      for (int j = i; j <= n; ++j) {
        auto& a = placements[static_cast<size_t>(i)];
        auto& b = placements[static_cast<size_t>(j)];
        if (PlacementKey(a) > PlacementKey(b)) std::swap(a, b);
      }
  }
}

void EraseFormArrays(FormsCommon& area) {
  for (auto& names : area.FormulaVarName) names.fill("");
  for (auto& descs : area.FormulaVarDesc) descs.fill("");
}

void ResolveJoinSpecs(FormsCommon& area) {
  for (auto& window : area.JoinLink)
    for (auto& what : window) what.fill(0);
  for (auto& window : area.JoinCombine) window.fill("");
  for (int w = 1; w <= kDataWindows; ++w) {
    const auto dw = static_cast<size_t>(w);
    const int files = std::min<int>(area.FormFileCount[dw], kFileLimit);
    for (int k = 1; k <= files; ++k) {
      const auto file = static_cast<size_t>(k);
      const std::string& join = area.FormJoin[dw][file];
      if (join.empty()) continue;
      area.JoinLink[dw][1][file] = records::GetInt16(join, 2);
      const int skip = std::max<int>(records::GetInt16(join, 4), 0);
      const int length = std::max<int>(records::GetInt16(join, 6), 0);
      const std::string name = records::GetText(join, 10 + skip, length);
      const FieldDescriptor d = FindFieldDescriptor(area, w, name);
      area.JoinLink[dw][2][file] = static_cast<int16_t>(d.file_index);
      area.JoinLink[dw][3][file] = static_cast<int16_t>(d.start);
      area.JoinLink[dw][4][file] = static_cast<int16_t>(d.length);
      if (d.kind == "CH") area.JoinCombine[dw][file] = name;
    }
  }
}

void AddFormulaVariable(FormsCommon& area, int window, const std::string& name) {
  if (window < 1 || window > kDataWindows) return;
  auto& names = area.FormulaVarName[static_cast<size_t>(window)];
  for (size_t i = 1; i <= kFormulaVarLimit; ++i) {
    if (names[i] == name) return;
    if (names[i].empty()) {
      names[i] = name;
      return;
    }
  }
}

void CollectFormulaVariables(FormsCommon& area) {
  for (int w = 1; w <= kDataWindows; ++w) {
    const int count = std::min<int>(area.FormFormulaCount[static_cast<size_t>(w)], kFormulaLimit);
    for (int i = 1; i <= count; ++i) {
      const std::string text = FormulaDefinitionText(area.FormFormula[static_cast<size_t>(w + 2)][static_cast<size_t>(i)]);
      size_t start = std::string::npos;
      for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '[') {
          start = at;
        } else if (text[at] == ']' && start != std::string::npos) {
          AddFormulaVariable(area, w, text.substr(start, at - start + 1));
          start = std::string::npos;
        }
      }
    }
  }
}

void ResolveFieldRefs(FormsCommon& area, int window, int& error) {
  error = 0;
  if (window < 1 || window > kDataWindows) return;
  const auto w = static_cast<size_t>(window);
  for (size_t i = 1; i <= kFormulaVarLimit && !area.FormulaVarName[w][i].empty(); ++i) {
    const std::string& name = area.FormulaVarName[w][i];
    if (name.size() < 3) {
      error = -1;
      return;
    }
    const FieldDescriptor d = FindFieldDescriptor(area, window, name.substr(1, name.size() - 2));
    area.FormulaVarDesc[w][i] = std::string(1, static_cast<char>(d.type)) + Int16Bytes(d.start) +
                                Int16Bytes(d.length) + Int16Bytes(d.file_index) + rt::Fit(d.kind, 2);
  }
}

std::string FormulaErrorText(int error) {
  static const char* const kTexts[] = {
      "",
      "no expression to evaluate",
      "missing right parenthesis",
      "no expression inside parentheses",
      "unexpected character in formula (syntax error)",
      "variable name not in list of legal names",
      "too many levels of parentheses",
      "too many constants",
  };
  return error >= 1 && error <= 7 ? kTexts[error] : "";
}

void ShowFormulaError(const std::string& message, const std::string& formula) {
  screen::ErrorBox("Error in formula:~~  " + rt::Fit(formula, 40) + "~~  Error:" + message + "~");
}

void CompileFormFormulas(FormsCommon& area, int window, int& error) {
  error = 0;
  if (window < 1 || window > kDataWindows) return;
  const auto& definitions = area.FormFormula[static_cast<size_t>(window + 2)];
  for (size_t i = 1; i <= kFormulaLimit && !definitions[i].empty(); ++i) {
    const std::string text = FormulaDefinitionText(definitions[i]);
    CompileFieldFormula(area, window, text, static_cast<int>(i), error);
    if (error >= 1 && error <= 7) ShowFormulaError(FormulaErrorText(error), text);
  }
}

void ComputePageArithmetic(FormsCommon& area) {
  const int page = area.FormPageLength, header = area.FormHeaderLines, footer = area.FormFooterLines;
  const int body = area.FormBodyLines;
  int items = 0;
  if (body > 0) items = static_cast<int>(std::floor(static_cast<double>(page - header - footer) / body));
  area.ItemsPerPage = static_cast<int16_t>(items);
  area.FillerLines = static_cast<int16_t>(page - body * items - header - footer);
}

bool PrepareFormPage(FormsCommon& area) {
  ResolveJoinSpecs(area);
  CollectFormulaVariables(area);
  int error = 0;
  ResolveFieldRefs(area, 1, error);
  ResolveFieldRefs(area, 2, error);
  ResetFormulaSet(area, 1);
  ResetFormulaSet(area, 2);
  CompileFormFormulas(area, 1, error);
  CompileFormFormulas(area, 2, error);
  ComputePageArithmetic(area);
  constexpr int kWindowLineLimit = kTextLineLimit - 1;
  if (std::max({area.FormHeaderLines, area.FormBodyLines, area.FormFooterLines}) > kWindowLineLimit) {
    screen::ErrorBox("A window of this form has more than " + std::to_string(kWindowLineLimit) +
                     " lines.~Please select another form.~");
    return false;
  }
  if (area.FormPage == 2 && area.ItemsPerPage < 1) {
    screen::ErrorBox("The detail page of this form has no room for an item.~Please select another form.~");
    return false;
  }
  return true;
}

bool MasterFileAccepted(const FormsCommon& area) {
  const std::string name = rt::TrimRight(TextBeforeDash(area.FormFile[1][1], ""));
  if (name == kInvoiceMasterFile) return true;
  screen::ErrorBox(std::string("Only ") + kInvoiceMasterFile +
                   " may be used as a master file for this application.~The form you selected uses " + name +
                   ". Please select another form.~");
  return false;
}

}  // namespace forms
