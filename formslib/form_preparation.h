// Preparing a loaded form page once for the print runs: the placements
// sorted, each join turned into numbers, the formulas' variables
// collected and located, every formula compiled, and the items that fit
// on a page worked out. Everything stays in the hand-over area.
#pragma once

#include <string>

#include "formslib/forms_area.h"

namespace forms {

// Placements of each window in order of line, then column (compared as
// numbers); the exchange loop keeps placements with equal keys in order.
void SortFormFields(FormsCommon& area);

// Clears FormulaVarName and FormulaVarDesc (before every LoadFormPage).
void EraseFormArrays(FormsCommon& area);

// JoinLink and JoinCombine from the joins each file names.
void ResolveJoinSpecs(FormsCommon& area);

// Every distinct "[" ... "]" of the window's formula texts, by data window.
void CollectFormulaVariables(FormsCommon& area);

// Adds `name` to the window's variables unless it is there; ignored when
// all 50 are taken.
void AddFormulaVariable(FormsCommon& area, int window, const std::string& name);

// FormulaVarDesc of each variable of data window `window`, looked up by
// the name between its brackets as written; a variable with nothing
// between the brackets sets error -1 and stops.
void ResolveFieldRefs(FormsCommon& area, int window, int& error);

// Compiles the window's formulas into its formula set, one message box a
// formula that fails.
void CompileFormFormulas(FormsCommon& area, int window, int& error);

// "Error in formula:~~  <formula in 40>~~  Error:<message>~".
void ShowFormulaError(const std::string& message, const std::string& formula);

// The message of a compile error 1-7; "" for others.
std::string FormulaErrorText(int error);

// ItemsPerPage and FillerLines from the page's line counts.
void ComputePageArithmetic(FormsCommon& area);

// Joins, variables, their places, the formula sets reset and compiled,
// and the page arithmetic, in that order. False, after a message box,
// when the page cannot be printed from: a window of more than 66 lines,
// or a detail page (FormPage 2) without room for one item.
bool PrepareFormPage(FormsCommon& area);

// The file every form prints from: the invoice header file.
inline constexpr const char* kInvoiceMasterFile = "MIVOHDR";

// True when data window 1's first file is the invoice header file; else
// shows "Only MIVOHDR may be used as a master file ..." naming the file
// the form uses. The front end asks it before it prepares a page, and the
// print runs again before they write anything.
bool MasterFileAccepted(const FormsCommon& area);

}  // namespace forms
