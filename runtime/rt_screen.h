// Screen and keyboard services of the run-time module.
//
// The screen is an 80 x 25 buffer of cells (a code page 437 character and
// a DOS attribute, background * 16 + foreground). Rows count 1-25 and
// columns 1-80. Output clips at column 80 and row 25 and never scrolls.
// Texts are strings of code page 437 bytes. Colour words are DOS colour
// numbers: foreground 0-15, background 0-7.
//
// Keys are DOS key texts: one character for an ordinary key (Enter "\r",
// Esc "\x1b", Backspace "\x08", Tab "\t"), CHR(0) + scan code for an
// extended key (F1-F10 59-68, Up 72, Down 80, Left 75, Right 77, Home 71,
// End 79, PgUp 73, PgDn 81, Ins 82, Del 83, Shift+Tab 15, Ctrl+Left 115,
// Ctrl+Right 116, Ctrl+End 117, Ctrl+PgDn 118, Ctrl+Home 119,
// Ctrl+PgUp 132, Alt+1..Alt+0 120-129, Alt+letters their scan codes).
//
// Until rt::InitScreen is called the services draw on the buffer only and
// a key read finds no keys (see rt::SetScriptEndHandler).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- Output position, text and colours ----------------------------------

// Sets the output position (and the cursor) for RtPrintText.
void RtCursorAt(int row, int column);
// Writes `text` at the output position in the current colours. Mode 1: the
// position moves to after the text on the same row; mode 0: it moves to
// column 1 of the next row (row 25 stays row 25). An empty text writes
// nothing and leaves the position.
void RtPrintText(const std::string& text, int mode);
// Writes `text` at (row, column) in the current colours; the output
// position does not move.
void RtPrintAt(int row, int column, const std::string& text);
// Writes `text` at the cursor in the current colours; the cursor moves to
// after the text.
void RtPrintAtCursor(const std::string& text);
// The current colours: attribute = background * 16 + foreground.
void RtSetColours(int foreground, int background);
// The same as RtSetColours: foreground first.
void RtTextColours(int foreground, int background);

// Fixed colour sets of the run time (attribute in brackets):
void RtColourSet44();  // status and wait line ground (0x17 grey on blue)
void RtColourSet45();  // pick lists, wait line text (0x1F white on blue)
void RtColourSet46();  // the WAIT mark (0x4F white on red)
void RtColourSet4D();  // message and zoom boxes (0x70 black on grey)
void RtExt49();        // the selected line of a list (0x1F white on blue)
void RtExt4B();        // markers of the selected line (0x1E yellow on blue)
void RtExt4C();        // typed search text, list thumb (0x4E yellow on red)

// Single-line box (┌─┐│└┘) in the current colours; width and height count
// the frame. The inside is left as it is. Below 2 x 2 nothing is drawn.
void RtDrawBox(int top, int left, int width, int height);
// Recolours `count` cells from the cursor with the current colours and
// keeps their characters; the cursor does not move. Between RtExt51 +
// RtExt4E and RtExt52 the current colours are the shadow colours, so the
// cells become a window shadow; after RtExt49 they become the highlighted
// line of a list.
void RtShadowCells(int count);
// Keeps the current colours (RtExt52 puts them back).
void RtExt51();
// Selects the shadow colours (0x08 dark grey on black).
void RtExt4E();
// Puts back the colours kept by RtExt51.
void RtExt52();

// Returns the character code (mode 0) or the attribute (mode 1) of the
// cell at (row, column); 0 for any other mode. Outside the screen a cell
// reads as a blank in grey on black.
int RtScreenFn(int row, int column, int mode);
// The whole screen as 4000 bytes: character, attribute, ... row by row.
void RtSaveScreen(std::string& image);
// Puts back a screen saved by RtSaveScreen; a shorter image fills the
// screen from the top.
void RtRestoreScreen(const std::string& image);
// Sets `line` to `text` centred in `width` blanks: the text starts after
// (width - length) / 2 blanks (rounded down); a text longer than the width
// is cut to the width.
void RtCentreIn(int width, const std::string& text, std::string& line);
// Fills the screen with blanks in the current colours; cursor to (1, 1).
void RtClearScreen();

// ---- Cursor -----------------------------------------------------------

// Cursor to (row, column); visible 0 hides it; the start and stop lines
// (0-7) choose its shape: three or more lines apart a block, else a line.
void RtPlaceCursor(int row, int column, int visible, int start_line,
                   int stop_line);
// Cursor (and output position) to (row, column).
void RtExt14(int row, int column);

// ---- Keys ---------------------------------------------------------------

// The job-cost key reader: waits for a key. Alt+letters come back as the
// single character of code (scan code + 189): Alt+A 219 ... Alt+Z 233, the
// zoom key. `switch_c` becomes 1 for the action keys Alt+A, C, I, D, F, L,
// N, P and 0 otherwise. Switch A, switch B and the option are accepted and
// have no effect.
void RtGetKey(float switch_a, float switch_b, const std::string& option,
              float& switch_c, std::string& key);
// Waits for one key; every extended key, Alt+letters included, comes back
// as CHR(0) + scan code.
void RtExt15(std::string& key);
// Never waits: true when an Esc key has been typed and not yet read, which
// it then takes. Any other waiting key stays for the next key read; with
// no key waiting (or a key script that has run out) it is false.
bool RtEscWaiting();
// The warning signal: a beep.
void RtBeep();
// Issued before every warning line: a beep.
void RtExt3D();

// ---- Messages and windows ------------------------------------------------

// Row 25 cleared and `text` written from column 1 (cut to 80 characters).
// Mode 1: the current colours; mode 3: the warning colours (0x4F white on
// red); any other mode as 1. An empty text only clears row 25.
void RtMessageLine(int mode, const std::string& text);

// The message window.
// - An empty text with switch A or switch C at 1 removes a window that
//   stands (what lay under it comes back); another empty text does nothing.
// - Otherwise a window that stands is removed and `text` shown: on row 25
//   (row = 25) as a line in the current colours from column 1, else in a
//   framed box centred across the screen, its text on `row` (0 = row 12),
//   with the program title in the top border.
// - Option 1: a typed answer is read after the text, `default_answer`
//   offered (as long as the default, at least 1 character); a typed
//   character replaces the offer, Backspace takes back; the key that ends
//   it (key Enter: `answer` = what stands; key Escape: `answer` = the
//   default) goes to `key_answer`.
// - Otherwise with hold 1 or switch C 1 the window stays and the call
//   returns at once; else it waits for key Enter or key Escape, returns it
//   in `key_answer` and removes the window.
// - Switch B 1: what lies under the window is not kept; removing it leaves
//   the window's cells as they are.
// Empty key texts stand for "\r" and "\x1b". The unset value, switch A
// (besides the rule above), the key reader option and the field key table
// have no effect.
void RtMessageWindow(int row, int hold, const std::string& text, int option,
                     int unset, int switch_a, int switch_b, int switch_c,
                     const std::string& default_answer,
                     const std::string& program_title,
                     const std::string& key_reader_option,
                     const std::vector<std::string>& field_key_table,
                     const std::string& key_enter,
                     const std::string& key_escape, std::string& answer,
                     std::string& key_answer);

// The error window of the error trap: the error code with its text, where
// it occurred, the checked file name (when not empty) and the program
// title; waits for key Enter or key Escape and returns it in `key_answer`.
// The screen is put back afterwards.
void RtErrorWindow(int error_code, int error_place,
                   const std::string& checked_file_name,
                   const std::string& program_title,
                   const std::string& key_enter, const std::string& key_escape,
                   std::string& key_answer);

// The fatal file-error window: file number, operation, key number, key,
// file name, program title, status and status text; returns after key
// Escape only. The screen is put back afterwards.
void RtFatalFileError(int file_number, int operation, int key_number,
                      const std::string& key_buffer,
                      const std::string& file_name,
                      const std::string& program_title,
                      const std::string& status_text, int status,
                      const std::string& key_escape);

// Sets `text` to the run time's text of a record-manager status
// (rt::RecordStatusText).
void RtRecordStatusText(int status, std::string& text);

// ---- Key texts -----------------------------------------------------------

// The key form before a look-up: a key of blanks only becomes a key of "0"
// characters of the same length (it names the first record); every other
// key stays exactly as typed, so a typed prefix browses as typed.
void RtEditKey(std::string& text);
// The work text without its trailing blanks; nothing else changes.
void RtExt05(std::string& text);

// ---- Services without effect here ----------------------------------------

void RtConsoleSel(int console);
void RtExt04(const std::string& key);
void RtExt09(int16_t& work);
void RtExt13();
void RtExt20();
void RtExt28();
void RtExt3A(const std::string& program_title);
void RtExt53();

// ---- Program start and end ---------------------------------------------

namespace rt {

// Starts the screen at program start. With SUITE_KEYS set the program runs
// headless: keys come from that key script file and the screen goes to the
// files named by SUITE_SCREEN (see runtime/display_headless.h); no terminal
// is touched. Otherwise the terminal on stdin/stdout is used.
// `restored_state` is what SaveScreenState gave the previous program (empty
// at the first program): the screen, cursor, colours and the key script
// position carry on from there. Returns false with `error` set when the
// key script or the terminal cannot be used; the screen then works on the
// buffer alone and a key read finds no keys. `no_terminal`, when given, is
// set to whether it was the terminal: then no screen can show `error`.
bool InitScreen(const std::string& restored_state, std::string& error,
                bool* no_terminal = nullptr);

// Starts headless with the script text `key_script` (the key script
// syntax) and the dump files at `screen_path` (empty: none). For tests.
bool InitHeadlessScreen(const std::string& key_script,
                        const std::string& screen_path, std::string& error);

// Shows the final screen (headless: the last dump) and leaves the terminal
// usable without clearing it. Call before a hand-over (exec) or exit.
void ShutdownScreen();

// The whole screen state as a byte string: cells, cursor position, shape
// and visibility, current and kept colours, and in headless mode the key
// script position, dump and beep counts.
std::string SaveScreenState();
// Takes a state from SaveScreenState; returns false (and changes nothing)
// for a string that is not one.
bool RestoreScreenState(const std::string& state);

// What a key read does when the key script has run out: `handler` ends the
// program cleanly. When it returns (or none is set) the program ends with
// exit code 3.
void SetScriptEndHandler(std::function<void()> handler);

// What a key read does when the user asked to leave a screen that cannot
// show the program (the terminal is too small): `handler` ends the program
// as leaving it does, back to the menu or, for the menu, out of the suite.
void SetLeaveHandler(std::function<void()> handler);

// Beeps counted since the first program of the run (headless mode).
long BeepCount();

// The text of a record-manager status (recman::StatusText): one for every
// status the record manager gives; "Unknown status" for any other.
std::string RecordStatusText(int status);

// The text of a run-time error code (6 "Overflow", 11 "Division by zero",
// 53 "File not found" ...); "Unknown error" for a code without one.
std::string RunTimeErrorText(int error_code);

}  // namespace rt
