// Emptying a record-manager file: re-created from its own statistics, or,
// when that cannot be done, its records deleted one by one; and replacing
// a data file by a fresh copy from the directory of initial files.
#pragma once

#include <cstdint>

namespace frame {

class Frame;

// The caller's settings and the running count of the routines below.
struct FileInitialise {
  float InitReopenFlag = 0;    // 1: the file is open again afterwards
  float InitReopenState = -1;  // the state (-1, -2, -3) of that open
  // Records deleted by PurgeFile in this program run; never reset, so that
  // a second purge counts on.
  double PurgeCount = 0;
};

// Empties file f.CurrentFile (open or not): a stat and a create with the
// stat's layout, both asked quietly, so that a file that cannot be
// re-created (a failed stat or create) is purged instead. Afterwards the
// file is empty, open when InitReopenFlag was 1 (in the state
// InitReopenState, so that inserts work), closed otherwise; InitReopenFlag
// is 0. Returns 0, or the status that stopped the purge.
int16_t InitializeFile(Frame& f, FileInitialise& s);

// Deletes the records of f.CurrentFile (opened first when it is not open)
// along key 0, showing "Deleting Record" with the running count. Ends at
// the end of the file and returns 0; any other status of the walk stops it:
// that status comes back and f.MessageText holds its text.
int16_t PurgeFile(Frame& f, FileInitialise& s);

// Replaces data file f.CurrentFile by its copy in the initial-files
// directory (FilePath(0) + RootPath + InitialFilesDir), keeping the old
// file beside itself as its name + ".CHK" until the copy is made. A backup
// of that name already there, a file that is in use or a copy that fails is
// reported with <Esc>=Return to Menu and the program ends through
// TransferControl; the data file (and a backup already there) keep their
// content. Otherwise the file is open again when InitReopenFlag is 1.
void InitializeFileByCopy(Frame& f, FileInitialise& s);

}  // namespace frame
