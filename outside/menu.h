// The menu stand-in shared by the receivables menu TOLVIN and the
// inventory menu MERKAS: a list of the programs a user starts, the files
// each expects open, and the settings each needs before it starts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frame/jobcost_area.h"

namespace outside {

struct MenuEntry {
  std::string label;
  std::string program;
  // Runs just before the program starts (settings of the area or the
  // shared data area that this program needs).
  std::function<void(frame::JobCostArea&)> prepare;
  // Runs after the chain ended: the name of a program to start next, or "".
  std::function<std::string()> follow_up;
};

struct MenuDefinition {
  std::string name;        // "TOLVIN"
  std::string title;       // centred on row 1
  std::string app_prefix;  // "AR"
  std::vector<MenuEntry> entries;
};

// Runs the menu until the user leaves it with Esc. Returns the exit code.
int RunMenu(const MenuDefinition& menu);

// Opens the files the settings list for program, filling their file-table
// slots. Gives false and a message when one cannot be opened (those opened
// so far are closed again).
bool OpenMenuFiles(frame::JobCostArea& area, const std::string& program, std::string& message);

// Closes every file-table slot 1-40 that is still open after a chain.
void CloseMenuFiles(frame::JobCostArea& area);

// Starts program as a chain, with the files and settings it needs; shows
// a message when it cannot start. Returns the chain's status.
int StartProgram(const MenuDefinition& menu, const MenuEntry& entry, frame::JobCostArea& area);

}  // namespace outside
