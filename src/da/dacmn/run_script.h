// Pre- and post-exec commands of a disk agent, under the host's policy ZR4OEXECOFF: 0 allows all,
// 2 only harmless ones from the lbin directory, and any other value none.
#pragma once

namespace zr4 {

inline constexpr int kScriptNotSecure = 7;

/// Runs a command line. A time-out below 1 second stands for ZR4SCRIPTTIMEOUT, or else a day.
///
/// Gives the exit status, or script::kSignalBase plus the signal that ended the program. A program
/// that is missing gives -1, and one that timed out or could not be run the negative result of
/// script_runner.h. A refusal is reported and logged in "inet.log": it gives 0 when the host allows
/// no commands at all, else kScriptNotSecure.
int DaRunScript(const char* command, int timeout);

}  // namespace zr4
