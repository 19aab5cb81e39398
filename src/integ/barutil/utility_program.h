// What the integrations' command-line utilities share: their output, and the trace of their start.
#pragma once

#include <csetjmp>
#include <cstdio>
#include <span>

#include "lib/cmn/base/memory.h"
#include "lib/cmn/text/console.h"

namespace zr4 {

/// Prints a text of any length on stdout, flushed.
template <typename... Args>
void ZR4_ConPrintf(Format<Args...> format, const Args&... args) {
  ConPrint(Formatted(format, args...).c_str());
}

/// Writes the result line to the stream, a negative code standing for the marked error's. The
/// system's error text and the given one follow on stdout.
void ZR4_UtilReport(std::FILE* stream, int code, const char* text);

/// Traces the arguments and a null-ended environment, by default the process's. The value of a
/// variable whose name hints at a secret is hidden.
void ZR4_DumpArgs(int level, std::span<const char* const> arguments,
                  const char* const* environment);
/// The same, hiding each argument that begins with the prefix in any case, and with no default.
void ZR4_DumpArgsEx(int level, std::span<const char* const> arguments,
                    const char* const* environment, const char* secret_prefix);

/// A signal handler that logs the signal and jumps, with its number, to the point that the program
/// has set with sigsetjmp.
[[noreturn]] void ZR4_ExceptionHandler(int signal_number);
extern sigjmp_buf zr4JumpPoint;

}  // namespace zr4
