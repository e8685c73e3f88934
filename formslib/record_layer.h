// The print programs' one way to the record manager. Files are addressed
// by a number 1-30; each number's record buffer, key buffer, record
// length, open flag and key number live in the hand-over area (Rm*), so a
// file opened by one print program stays usable by the next. Every status
// goes back to the caller unchanged; the only message is the box of a
// failed open. A file number outside 1-30 raises run-time error 9.
#pragma once

#include <cstdint>
#include <string>

#include "formslib/forms_area.h"

namespace forms {

// Lock modes of the reads: 0 none; 1 wait and 2 no-wait single-record
// locks (the operation code gets 100 x the mode added).
inline constexpr int16_t kNoLock = 0;

// Opens `name` (a plain file name; the file-path rules give its directory
// and, for the dictionary files, the installation's dictionary owner name,
// else `owner`) under `file`. On failure shows "Unable to open Btrieve
// file:~~  <name>~~  Btrieve error number <status>~" and leaves the slot
// as it was. On success the slot holds the record length from the file's
// statistics, flag -1, empty buffers and key number 0.
void RmOpen(FormsCommon& area, int file, int16_t open_mode, const std::string& name,
            const std::string& owner, int16_t& status);
// RmOpen without the box: for a file whose absence its reader passes over
// (the job-cost configuration, whose built-in values then stand).
void RmOpenQuietly(FormsCommon& area, int file, int16_t open_mode, const std::string& name,
                   const std::string& owner, int16_t& status);
// Opens `name` under `file` for this program alone (the record manager's
// exclusive open). While another user has it open the status is the
// record manager's file-in-use status and no box is shown; any other
// failure shows RmOpen's box.
void RmOpenAlone(FormsCommon& area, int file, const std::string& name, int16_t& status);
// Closes `file` (also when it is not open) and clears its slot.
void RmClose(FormsCommon& area, int file, int16_t& status);
// Closes every open number; statuses are discarded.
void RmCloseAll(FormsCommon& area);
// Inserts RmData(file) as the caller filled it.
void RmInsert(FormsCommon& area, int file, int16_t& status);
// Updates the current record with RmData(file); RmKey(file) is untouched.
void RmUpdate(FormsCommon& area, int file, int16_t& status);
// Deletes the current record; RmData(file) becomes "".
void RmDelete(FormsCommon& area, int file, int16_t& status);
// Reads by key into RmData(file); RmKey(file) := key.
void RmGetEqual(FormsCommon& area, int file, const std::string& key, int16_t lock, int16_t& status);
void RmGetGreaterOrEqual(FormsCommon& area, int file, const std::string& key, int16_t lock,
                         int16_t& status);
// The next, first and last record in the key order of RmKeyNum(file);
// RmData(file) becomes "" when the status is not 0.
void RmGetNext(FormsCommon& area, int file, int16_t lock, int16_t& status);
void RmGetFirst(FormsCommon& area, int file, int16_t lock, int16_t& status);
void RmGetLast(FormsCommon& area, int file, int16_t lock, int16_t& status);
// The 4-byte position of the current record.
void RmGetPosition(FormsCommon& area, int file, std::string& position, int16_t& status);
// Reads the record at a position from RmGetPosition into RmData(file).
void RmGetDirect(FormsCommon& area, int file, const std::string& position, int16_t lock,
                 int16_t& status);
void RmUnlock(FormsCommon& area, int file, int16_t& status);
// One transaction over every file: the writes between begin and end
// commit together; abort undoes them. Records written inside it stay
// locked until its end.
void RmBeginTransaction(FormsCommon& area, int16_t& status);
void RmEndTransaction(FormsCommon& area, int16_t& status);
void RmAbortTransaction(FormsCommon& area, int16_t& status);
// The key number of the next keyed operation on `file`.
void RmSetKey(FormsCommon& area, int file, int16_t key_number);

}  // namespace forms
