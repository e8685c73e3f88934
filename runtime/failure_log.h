// The installation's log of failures, log/suite.log: one line a failure,
// with the time, the user, the program, what failed and the system's
// error. It holds no record contents and no secret (settings such as the
// dictionary owner name never reach it). Several users' programs append
// to it at once without mixing their lines.
#pragma once

#include <string>

namespace rt {

// Appends `line` and a line end to the file at `path` as one write, under
// an exclusive lock of the file, making it (0666 less the umask) when it is
// not there. Returns false when the file cannot be written; the caller's
// work goes on.
bool AppendLogLine(const std::string& path, const std::string& line);

// The log line of a failure: "YYYY-MM-DD HH:MM:SS user PROGRAM: what",
// and ": " + the text of `system_error` (an errno value) when it is not 0.
// Line ends in `what` become blanks.
std::string FailureLine(const std::string& user, const std::string& program, const std::string& what,
                        int system_error);

// Why the installation's data store cannot be used, in words, a path
// below the installation folder shown from that folder ("no data store at
// store/suite.db"); empty when the store opened.
std::string StoreFaultText();

// Logs a failure of the running program in its installation's log
// (log/suite.log below the installation folder).
void LogFailure(const std::string& what, int system_error = 0);

}  // namespace rt
