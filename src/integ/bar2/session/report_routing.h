// Where reports and console output go: into the session's log while a session manager is connected,
// and otherwise to standard output. Neither hook reports, or changes the marked error.
#pragma once

namespace zr4 {

/// Also counts the report for the status messages. Always 0.
int BAR2ReportHook(const char* text);
/// 0; without a context the text is dropped and the result is bar::kNoContext.
int BAR2ConsoleHook(const char* text);

/// Whether standard input is a terminal, in which case reports are printed in a session too.
bool ZR4_IsConsole();

/// Reports in a session are printed too when the process's input was a terminal at its first
/// report; this has the next report ask again. Tests call it; the library does not export it.
[[gnu::visibility("hidden")]] void ZR4_ForgetConsole();

}  // namespace zr4
