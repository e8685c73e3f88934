// The run-time module: every service the programs call, as one interface.
// Inputs are passed by value or const reference, results through non-const
// references, in the order the callers hand them over. Services return
// statuses and run-time error numbers; none throws.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/handover_area.h"
#include "runtime/rt_error.h"
#include "runtime/rt_screen.h"

// ---- Start and end of a program -----------------------------------------

namespace rt {

enum class StartKind {
  kChained,  // started by a menu or handed control by another program
  kMenu,     // a menu: makes the session when there is none and waits for chains
};

// First call of every program. Loads the installation settings and the
// session (the hand-over area of the program's family into *area, which may
// be null for programs of neither family), reopens the files the previous
// program left open, and starts the screen. A missing or damaged session
// gives a clear message and returns control to the menu; this call then
// does not return.
void Start(const std::string& program_name, HandOverArea* area,
           StartKind kind = StartKind::kChained);

// Starts program_name as a chain of programs and waits until the chain
// hands control back to the menu or ends. The menu's area is saved before
// and loaded again after. Returns the exit status of the chain (0 normal;
// 3 the key script ran out; others abnormal end) and sets message to a text
// for the user when the chain could not start or ended abnormally.
int RunChain(const std::string& program_name, std::string& message);

// The installation settings (the menus take the user right, lock settings
// and directories from them).
struct Settings;
const Settings& CurrentSettings();

// The hand-over area of the other family, as the session holds it: a menu
// sets the print programs' action code before it starts the print front
// end. Get gives false (area unchanged) when the session holds none.
bool GetOtherArea(HandOverArea& area);
void PutOtherArea(const HandOverArea& area);

// Maps a DOS path to its host path through the installation's drives.
// Gives false for a path that may not be used.
bool MapDosPath(const std::string& dos_path, std::string& host_path);

// "" when program_name (with or without ".EXE") is in the program table
// and its executable is there; else the message for the user: "NAME is not
// installed", with the file looked for when the table names one.
std::string ProgramNotInstalled(const std::string& program_name);

}  // namespace rt

// ---- Record manager --------------------------------------------------------

// One record-manager operation on the open file of that number.
void RtRecordCall(int16_t operation, int16_t& status, std::string& key_buffer,
                  int16_t key_number, std::string& data_buffer, int16_t file_number,
                  int16_t& file_state);
// The lock delay before a refused call is made again: waits count
// milliseconds at most, and less when the user who holds the lock the last
// call met (status 84 or 85) lets go of it sooner.
void RtAwaitLockHolder(int count);
// Registers a slot's field buffer as the file's data buffer: the state
// becomes above 1.
void RtReattachFile(int16_t file_number, int16_t& state);

// ---- Hand-over -------------------------------------------------------------

// Ends the program and starts the named one ("MIVOIVP1.EXE" and "MIVOIVP1"
// name one program) in this process; the hand-over areas, the shared data
// area and the open files survive. Does not return.
void RtBeforeHandOver();
[[noreturn]] void RtHandOver(const std::string& program_name);
// Ends the program to the operating system (the waiting menu takes over).
[[noreturn]] void RtEnd();

// ---- Shared run-time data area ---------------------------------------------

void RtSharedAreaAddr(float& offset, float& segment);
void RtSharedGetInt(int place, int16_t& value);
void RtSharedPutInt(int place, int16_t value);
void RtSharedGetText(int place, int length, std::string& text);
void RtSharedPutText(int place, int length, const std::string& text);
// Byte access to the area at segment:offset, as the frame's byte reads do.
int RtPeekByte(float segment, float offset);
void RtPokeByte(float segment, float offset, int value);

// ---- Directories and files -------------------------------------------------

void RtCurrentDir(std::string& dir);
void RtModuleDir(const std::string& module_code, std::string& drive);
void RtSubdirName(std::string& name);
void RtSubdirA(std::string& data_name, std::string& other);
void RtSubdirB(std::string& work_name);
// result 0 = exists (a host file, or a record-manager file of the store).
void RtFileExists(const std::string& path, int16_t& result);
void RtExt58(int16_t mode, std::string& work_buffer, const std::string& path, int16_t& result);
// Copies source over destination; status 0 = copied.
void RtExt55(const std::string& source, const std::string& destination, int16_t& status);

// Local random-access files (the DOS OPEN ... FOR RANDOM family). Each
// returns 0 or the run-time error number.
int RtOpenRandom(int file_number, const std::string& dos_path, int record_length);
int RtGetRecord(int file_number, long record_number, std::string& buffer);
int RtPutRecord(int file_number, long record_number, const std::string& buffer);
int RtCloseRandom(int file_number);
int RtRandomRecordCount(int file_number, long& count);
// Text files read and written whole, line by line.
int RtReadTextFile(const std::string& dos_path, std::vector<std::string>& lines);
// True when `dos_path` lies on a per-user drive of the settings: the
// user's own files (work files, the printed-invoice list).
bool RtOnUsersOwnDrive(const std::string& dos_path);
int RtWriteTextFile(const std::string& dos_path, const std::vector<std::string>& lines);
// A sequential output file (the DOS OPEN ... FOR OUTPUT), created or
// emptied, its folders made on a per-user drive and the file private there
// as the random-access files are; `file` is the caller's to close. 0 or the
// run-time error number (`file` then null).
int RtCreateOutputFile(const std::string& dos_path, std::FILE*& file);
int RtDeleteFile(const std::string& dos_path);
int RtRenameFile(const std::string& from_dos_path, const std::string& to_dos_path);

// ---- Running programs, help, printers -------------------------------------

// Runs a program of the program table with the arguments of the command
// line (split at blanks, never through a shell) and waits for it. status:
// 0 = ran; otherwise a run-time error number.
void RtRunCommand(const std::string& command_line, int16_t& status);
// flag 0 = running the zoom-definition program is not allowed.
void RtExt17(int16_t& flag);
void RtSetHelpContext(int number);
// The help context the last RtSetHelpContext left (the resident help
// service's one number).
void RtGetHelpContext(int& number);
void RtShowHelp();

// ---- Printers (rt_printer.cpp) ----------------------------------------------
//
// A printer port is a device name ("LPT1", with or without ":", any case;
// the text up to a zero character counts). The installation settings say
// where each port prints: a file of the spool folder, a device file, or the
// system spooler (its default destination or a queue of it).

// Sends the port's output to the network printer `network_path`
// ("\\SERVER\QUEUE"): the spooler's queue QUEUE, when the settings allow
// network queues. status 0 = redirected; 1 when a name is not a network
// name (1-16 letters, digits, "_", "-") or network queues are not allowed.
void RtRedirectPrinter(const std::string& device, const std::string& network_path,
                       int16_t& status);
// Ends the redirection of `device`; an empty device ends every one.
void RtExt64(const std::string& device);
// Opens `port` as printer channel `channel` (1-255). A port the settings
// do not name gives 68 (device unavailable); a device file that is not a
// character device 68 as well. Returns 0 or the run-time error number.
int RtOpenPrinter(int channel, const std::string& port);
// Writes the bytes as they are (control strings included).
int RtPrinterWrite(int channel, const std::string& bytes);
// Closes the channel. Spooled output goes to the spooler then, run with an
// argument list (never a shell) and waited for; its file in the spool
// folder is removed once the spooler took it, and stays there when no
// spooler is installed. A spooler that fails gives 25 (device fault).
int RtClosePrinter(int channel);
