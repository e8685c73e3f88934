#pragma once

#include <string>

namespace forms {

// Keys, exit keys, help and the two one-character shared places of the
// print screens' editors and lists.
//
// Keys are the run time's key texts: CHR(0) + scan code for an extended
// key, one character for the others.

// The exit codes every editor and choice field ends with.
namespace exit_code {
constexpr int kEnter = 255;
constexpr int kEsc = 1;
constexpr int kBack = 2;      // up or left arrow
constexpr int kForward = 3;   // down or right arrow
constexpr int kF2 = 12;       // F2 .. F10 give 12 .. 20
constexpr int kExtraKey = 100;  // the n-th extra exit key gives 100 + n
}  // namespace exit_code

// Scan codes of the extended keys the editors know.
namespace scan {
constexpr int kF1 = 59, kF2 = 60, kF5 = 63, kF7 = 65, kF8 = 66, kF10 = 68;
constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
              kPgDn = 81, kIns = 82, kDel = 83;
constexpr int kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlHome = 119;
constexpr int kAltZ = 44;
}  // namespace scan

// The scan code of an extended key, 0 for any other key.
int ScanCode(const std::string& key);

// What the four keys every editor shares mean: Esc, Enter and the arrows
// give their exit code; any other key gives 0.
int StandardExit(const std::string& key);

// The exit code `key` ends an editor with: 100 + n for the n-th extra exit
// key, else StandardExit's; 0 when the key does not end it.
int ExitCodeOf(const std::string& key);
// Reads the next key into `key` and gives its exit code (ExitCodeOf).
int ReadEditorKey(std::string& key);

// The extra exit keys, one list for the whole program, empty at start;
// each entry is the key padded with CHR(255) to 3 characters.
// "" empties the list; any other key is appended.
void AddExitKey(const std::string& key);
// Removes the last n entries (all when fewer are there).
void DropExitKeys(int n);
// index := the 1-based entry number of `key` in the list, 0 when absent.
void ExitKeyIndex(const std::string& key, int& index);

// result := -1 when the first characters of a and b, folded to upper case,
// are equal, else 0.
void SameInitial(const std::string& a, const std::string& b, int& result);

// For an Alt+letter or Alt+digit key the key becomes that character (the
// letter in upper case) and found 1; any other key stays and found 0.
void AltKeyChar(std::string& key, int& found);

// Shows the help of `topic`.
void ShowHelp(int topic);

// The one-character places 449 and 450 of the shared data area (450 is
// the print front end's exit code to the menu). v below 0 reads the place
// as the one byte it is and returns its code; v from 0 to 255 writes
// CHR(v) there and returns v; a larger v writes nothing and is returned.
int SharedByte449(int v);
int SharedByte450(int v);

}  // namespace forms
