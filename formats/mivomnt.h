// MIVOMNT, the billing formats maintenance: adds, changes, deletes and
// browses billing formats (MIVOBIL1 header, MIVOBIL2 detail) on three
// entry screens of the screen engine, with an action bar on the first:
// screen 1 key, description and loading options, screen 2 the seventeen
// variable rows with the two constants, screen 3 the fourteen formula
// lines. Esc on screen 1 returns to the menu.
#pragma once

#include <string>

#include "records/billing_format_record.h"
#include "frame/frame.h"
#include "screenlib/screen_engine.h"

namespace formats {

inline constexpr int kHeaderFile = 20;   // MIVOBIL1
inline constexpr int kDetailFile = 21;   // MIVOBIL2
inline constexpr int kAccountFile = 30;  // the account file the menu opened

// The built-in field table of screen s (1-3), with the width of its text.
screen::ScreenTable MivomntTable(int s);

class BillingFormatProgram : public screen::ScreenProgram {
 public:
  explicit BillingFormatProgram(frame::Frame& f);

  frame::Frame& f;
  screen::ScreenEngine engine;

  // The program body after the frame's start: never returns.
  [[noreturn]] void BillingFormatMain();

  // Start-up without the files: texts, tables, action bar.
  void SetUpScreens();

  // The screens' fields from a format's records and back.
  void UnpackFormatRecords();
  void PackFormatRecords();

  // ---- The engine's program part (mivomnt_screens.cpp) --------------------
  void PaintScreen(screen::ScreenEngine& e) override;
  int CheckOnArrival(screen::ScreenEngine& e, int field) override;
  bool CheckOnLeaving(screen::ScreenEngine& e, int field) override;
  int ValidateScreenFields(screen::ScreenEngine& e) override;
  bool MayProcess(screen::ScreenEngine& e) override;
  int RowStep(screen::ScreenEngine& e, int field) override;
  void CheckAccountField(screen::ScreenEngine& e) override;
  void ScreenCleared(screen::ScreenEngine& e) override;

  // ---- Program state -----------------------------------------------------
  std::string header_buffer;  // 410
  std::string detail_buffer;  // 1200
  int key_field = 2;          // the key field BuildKeyFromFields last found
  // The billing key of the format the screen shows (read or written last);
  // empty when the screen shows none. Change and Delete act only on it.
  std::string shown_key;
  bool shown_has_detail = false;

 private:
  void ShowRecord();
  void Inquire();
  void Add();
  void Change();
  void Delete();
  // The writes of Add, Change and Delete, each one attempt of the frame.
  void AddAttempt();
  void ChangeAttempt();
  void DeleteAttempt();
  void Browse(char action);
  void FirstOrLast(char action);
  void ShowMessage();
  // One request on `file` that leaves KeyBuffer and KeyNumber as they were.
  void DetailCall(int16_t op);
  // Ends a failed write: the transaction is aborted and its status told.
  void AbortWrite(int status);
  bool WriteFailed() const;
  void Request(int file, int16_t op);
  std::string FieldLabel(int n) const;
};

// The program: frame start, files 20 and 21, BillingFormatMain.
[[noreturn]] void RunMivomnt();

}  // namespace formats
