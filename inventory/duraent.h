// DURAENT, inventory-to-job-cost transaction entry: pages of fifteen
// transaction lines typed into the local work file IVTRAN.TMP (or, in
// correct mode, a selection of DURA loaded into it), recorded into DURA in
// one transaction. Started from the inventory menu MERKAS with its tail of
// the hand-over area; leaves to MERKAS on Esc and to DOBRELAS after a
// correction is recorded.
#pragma once

#include <cstdint>
#include <string>

#include "inventory/duraent_state.h"

namespace frame {
class Frame;
}

namespace inventory {

// ---- Pages (page_display.cpp) ---------------------------------------------
void ShowTransactionPage(frame::Frame& f, const DuraentState& s);
void ShowPageLines(frame::Frame& f, const DuraentState& s);
// Rule on row 24, the key help centred on row 25.
void ShowPromptLines(frame::Frame& f, const DuraentState& s);
// Field `field` of page line `line`: at rest (its shown width, normal
// pair), or highlighted (reverse pair; its whole length when `full`).
void ShowLineField(frame::Frame& f, const DuraentState& s, int line, int field, bool highlighted,
                   bool full);
void SavePage(frame::Frame& f, DuraentState& s);
void LoadPage(frame::Frame& f, DuraentState& s);
// Below 1 nothing; past PageCount a new blank page.
void GoToPage(frame::Frame& f, DuraentState& s, int page);
// Record n (from 1) of the work file, and writing it.
std::string GetWorkRecord(frame::Frame& f, long n);
void PutWorkRecord(frame::Frame& f, long n, const std::string& line);

// ---- The editor (line_editor.cpp, line_lookups.cpp) -----------------------
// Runs until F1 on page 1 (s.Done, the last key F1) or Esc (the last key
// Esc).
void TransactionEntryLoop(frame::Frame& f, DuraentState& s);
// The look-ups after field `left` was left forwards (browse switches set:
// the previous or next record of its reference file).
void AfterLineField(frame::Frame& f, DuraentState& s, int left);
bool LookUpAccount(frame::Frame& f, DuraentState& s, int second_part);
void ChooseTransactionType(frame::Frame& f, DuraentState& s);
void DefaultLineDate(frame::Frame& f, DuraentState& s);
bool CheckLineDate(frame::Frame& f, DuraentState& s);
bool DefaultAccount(frame::Frame& f, DuraentState& s, int second_part);
// The zoom window for the current field; true when a result was taken.
bool DuraZoomField(frame::Frame& f, DuraentState& s);
// "DURAENT " and the mode, 3 and the field (level 5: 12), three digits each.
std::string ZoomName(const frame::Frame& f, const DuraentState& s, int field);

// ---- Selection and recording (correction.cpp, recording.cpp) ---------------
// Correct mode at start: the selected records into the work file, the
// first page into PageLine, PageCount; each record kept with its position.
// Returns 0 or the status that stopped the walk.
int16_t LoadSelection(frame::Frame& f, DuraentState& s);
// Pages 1 to PageCount into DURA, in correct mode in place of the records
// loaded (or of the whole file), all in one transaction. Returns 0 when it
// committed; otherwise nothing of it stays, and the page and line it
// stopped at and the status are told on the message line.
int16_t RecordEntries(frame::Frame& f, DuraentState& s);

// ---- The program (duraent.cpp) ---------------------------------------------
[[noreturn]] void RunDuraent();

}  // namespace inventory
