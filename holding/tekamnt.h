// TEKAMNT, the holding file maintenance: keeps the records of one
// record-manager file through a screen that a field-table text file
// describes. The menu leaves the file selection at byte 81 of the shared
// run-time data area; selection 1 is the payables-to-job-cost holding file
// TEKAHOLD, whose job-number entries take the job levels of the job-cost
// configuration. The program is one state object: the field table, the
// screen image, the field values, the working record and the editor's
// state; its routines read and write them.
#pragma once

#include <cstdint>
#include <string>

#include "frame/frame.h"
#include "frame/jobcost_config.h"
#include "holding/field_table_file.h"
#include "holding/field_values.h"
#include "screenlib/screen_engine.h"

namespace holding {

inline constexpr int kSelectionThreshold = 20;  // from here on one record
inline constexpr int kKeptFile = 28;
inline constexpr int kTableFile = 23;  // the field-table file, then JCONE and JCJOBMST
inline constexpr int kJobFile = 23;
inline constexpr int kLevelFile = 24;
inline constexpr int kSelectionByte = 81;
inline constexpr int kSingleRecordByte = 84;
inline constexpr int kZoomKeyCode = 233;
inline constexpr int kNoEntry = 99;

// One entry of the built-in selection table.
struct Selection {
  int number = 0;
  const char* file = "";
  int file_number = 0;
  const char* title = "";
  int first_job_entry = 0;  // 0: no job-level entries
  int first_job_level = 1;
  int record_length = 0;
  int key_count = 0;
};

// The selection `number` of the built-in table; nullptr when there is none.
const Selection* FindSelection(int number);

// The field-table file's name: prefix + "M" + the last three digits of the
// selection + ".DAT".
std::string FieldTableFileName(const std::string& prefix, int selection);

class Tekamnt {
 public:
  explicit Tekamnt(frame::Frame& f);

  frame::Frame& f;
  // Of the screen engine TEKAMNT takes the prompt lines and the fallback
  // search operation of a browsing look-up.
  screen::ScreenProgram no_program;
  screen::ScreenEngine engine;

  // ---- Program state, set at the start -----------------------------------
  const Selection* selection = nullptr;
  int selection_number = 0;
  bool multi_record = true;
  FieldTable table;
  std::string image;  // the screen image of the one line
  FieldValues values;
  std::string WorkRecord;
  int16_t SavedKeyNumber = 0;
  std::string SavedKey;
  // The record the screen shows (read or written last): Change and Delete
  // act only on it.
  bool record_shown = false;
  int key_entry = 2;  // the entry the last search key was built from
  bool kept_file_open = false;
  bool job_files_open = false;
  frame::JobCostConfig config;
  int longest_level = 0;
  ChoiceSets choices;
  std::string no_key_text, not_found_text, start_text, end_text, quote_text, key_not_found_text;
  std::string today;  // MMDDYY
  std::string key_help;
  std::string action_bar;

  // ---- Editor state -------------------------------------------------------
  int current = 2;
  int position = 1;
  int left_for_checks = kNoEntry;
  int left_for_lookups = kNoEntry;
  int direction = 1;
  bool insert = false;
  bool process = false;
  bool browse_prior = false;
  bool browse_next = false;
  int unlock_state = 0;
  int action_current = 4;
  int action_previous = 4;
  std::string exit_key;
  std::string last_key;
  int last_index = 0;
  // ---- Check state --------------------------------------------------------
  bool error = false;
  bool verify = false;
  bool clearing = false;

  // ---- Start and action loop (tekamnt.cpp) --------------------------------
  [[noreturn]] void Run();
  // The fixed texts, the action field and the key-help line.
  void SetupMaintenanceTexts();
  // Reads and checks the field table; false after the refusal was shown.
  bool ReadTable(const std::vector<std::string>& lines);
  void ShowMessageAndWait();
  void ReadRecordIn();

  // ---- Editor (tekamnt_editor.cpp) ----------------------------------------
  void PaintScreen();
  void ShowAllFields();
  void MarkKeyFields();
  void ShowActionBarChoice();
  void ChooseAction(const std::string& key);
  void RecordEntryLoop();
  void HighlightField();
  void UnhighlightField(int e);
  void ShowFieldNormal(int e);
  void BlankField();
  void PlaceFieldCursor();
  void ShowPromptLines();
  // Returns true when the zoom window gave a value.
  bool ZoomField();
  // KeyBuffer and KeyNumber from the first filled entry; returns it.
  int BuildKeyFromFields();
  int FirstDataEntry() const { return table.first_data_entry; }
  int LastEntry() const { return table.field_count; }
  std::string Text(int e) const { return EntryText(table, image, e); }
  void SetText(int e, const std::string& text) { SetEntryText(table, image, e, text); }
  void PrintEntry(int e);
  int LeadEntry(int e) const;
  std::string Label(int e) const;

  // ---- Checks and look-ups (tekamnt_checks.cpp) ---------------------------
  void ApplyJobLevels();
  void CheckFieldByType(int e);
  bool VerifyInput();  // true when every entry passed
  void VerifyLookUps();
  void ReportInvalidInput();
  void AfterFieldLookUp(int e);
  void LookUpByCode(int e);
  void LookUpJob(int e, bool job);
  void LookUpReferenceCode(int e, int file, int16_t key_number, int description_position,
                           int description_column);
  void CodeChoiceField(int e);
  void RedisplayEntries(int e, int count, bool in_error);
};

// The program: frame start, selection, field table, files, action loop.
[[noreturn]] void RunTekamnt();

}  // namespace holding
