// Runs a program, such as a backup's pre- or post-exec script, and hands its output lines to the
// console hook. One at a time in a process.
#pragma once

#include <span>

namespace zr4 {

namespace script {

/// Flags.
inline constexpr unsigned kUntracedOutput = 0x0800;
inline constexpr unsigned kNoCapture = 0x1000;  ///< Drops the output and awaits the end, untimed.
inline constexpr unsigned kUntracedInput = 0x8000;

/// The time-out with which the output is read to its end but the exit status is not waited for.
inline constexpr int kNoWait = -1;

/// Results, each with the return value that comes with it.
inline constexpr int kEnded = 0;           ///< The exit status.
inline constexpr int kFailed = -1;         ///< errno, or kSignalBase plus the fatal signal.
inline constexpr int kTimedOut = -2;       ///< 0. The program is left running.
inline constexpr int kNotExecutable = -3;  ///< The errno of the exec.
inline constexpr int kNoProgram = -4;      ///< 0.

inline constexpr int kSignalBase = 100;
/// The exit status when the program cannot be run as the user asked for.
inline constexpr int kCannotSwitchUser = 13;

}  // namespace script

/// A flag: the program replaces the calling process.
inline constexpr unsigned RUN_SCRIPT_SAME_PROCESS = 0x2000;

/// The program is the first argument: in `directory` if there is one, else as it stands if it is
/// absolute, else in cmnKivLBin. `input`, `user` and `return_value` may be null too.
///
/// The time-out, in seconds, bounds the wait for each output line (0 does not) and then the wait
/// for the end; it does not bound the whole run. ZR4EXECTIMEOUT replaces any but a negative one.
/// Input that the program does not take in full fails the call, with the errno of the feed, once
/// the end has been awaited as it would have been.
int CmnRunScriptExAsUser(const char* directory, std::span<const char* const> arguments,
                         const char* input, int timeout, unsigned flags, const char* user,
                         const void* reserved, int* return_value);

int CmnRunScriptEx(const char* directory, std::span<const char* const> arguments, const char* input,
                   int timeout, unsigned flags, int* return_value);

}  // namespace zr4
