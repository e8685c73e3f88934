// The forms of the six job-cost programs: where the key lives, whether the
// start re-attaches field buffers, and how each transfers control.
#pragma once

#include <functional>
#include <vector>

#include "frame/frame.h"

namespace frame {

// True when NextProgram names the menu that started the program (its own
// name or the application prefix followed by "MENU").
bool NextIsMenu(const Frame& f);

// Key in the area; "TRANSFERRING CONTROL"; files 13-23 and 25-28 closed only
// when the exit target is the menu; key cleared before the hand-over.
ProgramForm MivoForm();
// Key in the area; no re-attach; "RETURNING TO MENU"; files 13-23, 25-28.
ProgramForm MivobillForm();
// "RETURNING TO MENU"; files 20 and 21.
ProgramForm MivomntForm();
// No re-attach; "RETURNING TO MENU"; the files the program says it opened.
ProgramForm TekamntForm(std::function<std::vector<int>(const Frame&)> files_opened);
// "RETURNING TO MENU"; files 13, 12, 22, 23.
ProgramForm DuraentForm();
// "TRANSFERRING CONTROL" when `posting_completed` says so, else "RETURNING
// TO MENU"; files 14, 13, 18, 19, 25-28, 31, then every field buffer
// detached.
ProgramForm MivopostForm(std::function<bool()> posting_completed);

}  // namespace frame
