// Installation settings: where the data store lives, how DOS drive letters
// and module codes map to host directories, the subdirectory names the
// directory services answer with, the user's right, lock settings, the
// program table and test-only switches. One TOML file, suite.toml, in the
// installation folder (SUITE_HOME, or the demo installation).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct DriveMapping {
  std::string host_dir;     // absolute host directory of the drive's root
  bool per_user = false;    // true: host_dir/<user name> is the root
};

struct ModuleDrives {
  char data_drive = 'C';    // files whose names hold no "."
  char work_drive = 'C';    // files whose names hold a "."
};

struct Settings {
  std::string home;                       // installation folder (absolute)
  std::string store_path;                 // SQLite database of the data store
  bool store_group_shared = false;        // the store's files writable by its group
  // [store] backend "postgresql": the server's connection parameters
  // (libpq's key='value' list, from [store.server]); "" for the SQLite
  // store at store_path.
  std::string store_server;
  std::map<char, DriveMapping> drives;    // upper-case drive letter
  std::vector<std::string> module_codes;  // order of the drive table; first = own
  std::map<std::string, ModuleDrives> modules;  // "AR", "JC", ..., "LOW"
  std::string current_dir = "C:\\SUITE";  // RtCurrentDir
  std::string data_subdir = "DATA";       // RtSubdirA
  std::string work_subdir = "WORK";       // RtSubdirB
  std::string utility_subdir = "UTIL";    // RtSubdirName
  std::string root_path = "\\SUITE\\";    // RootPath: after "X:"
  // SubDir(0-2). The third (the own module's dotted files) is the utility
  // subdirectory, so that the printed-invoice list is one file for the
  // print front end and for posting.
  std::vector<std::string> subdirs = {"DATA", "WORK", "UTIL"};
  std::string initial_files_dir = "INIT";
  std::string user_right;                 // "R" = read only, else ""
  int lock_delay_count = 200;             // the most a lock retry waits (1 ms each)
  int lock_retry_limit = 3;
  std::string dictionary_owner;           // secret; no default
  std::map<std::string, std::string> programs;  // NAME -> executable path
  std::map<std::string, std::string> aliases;   // NAME -> NAME (e.g. ARMENU)
  std::string printer_dir;                // where printer output lands (the spool folder)
  // Printer port ("LPT1", "COM1", ...) -> where it prints: a file name in
  // printer_dir, a device file ("/dev/..."), or the system spooler
  // ("spooler" its default destination, "spooler:QUEUE" a queue of it).
  std::map<std::string, std::string> printer_ports;
  // The spooler's command, searched on PATH when it holds no "/"; when it
  // is not installed, spooled output stays in printer_dir.
  std::string spooler = "lp";
  // true: a network printer's queue prints to the spooler's queue of that
  // name; false: network printers do not respond.
  bool network_queues = false;
  // Files a menu opens before it starts a program: number and name.
  std::map<std::string, std::vector<std::pair<int, std::string>>> menu_opens;
  bool fault_injection = false;           // test only
  double aging_limits[3] = {30, 60, 90};
  std::string job_lookup_mode = "C";
};

// True for a spooler queue or network name: 1-16 letters, digits, ".",
// "_" and "-", so that it never carries a path separator, a blank or a
// shell character (a server is often named with a dot, "ACCT.SRV").
bool IsQueueName(std::string_view name);

// True for a printer port's target as printer_ports keeps it.
bool IsPrinterTarget(std::string_view target);

// Reads <home>/suite.toml. Relative directories in it are taken from home,
// never from the current directory. On failure returns nullopt and sets
// error to a message for the user.
std::optional<Settings> LoadSettings(const std::string& home, std::string& error);

// Reads settings from `text`, the settings file `file` of the installation
// `home`. Every setting has a kind and a range: an unknown key, a value of
// the wrong kind or out of its range, a user right other than "" or "R",
// and a program entry that is empty, a folder or not executable are errors
// naming the file, the line, the setting and what it allows.
std::optional<Settings> ParseSettings(std::string_view text, const std::string& home,
                                      const std::string& file, std::string& error);

// The installation folder: SUITE_HOME, or the demo installation next to the
// programs (<bin>/../demo-home).
std::string InstallationHome();

// Directory holding the running executable.
std::string ExecutableDir();

}  // namespace rt
