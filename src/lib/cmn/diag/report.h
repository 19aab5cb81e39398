// Reports: errors and notices for people, handed to a replaceable hook. None clears the record.
#pragma once

#include "lib/cmn/base/memory.h"
#include "lib/cmn/cat/packed_message.h"
#include "lib/cmn/diag/error.h"

namespace zr4 {

/// Receives a plain text or a packed message. A hook must not report.
using ErhHook = int (*)(const char* text);

struct ErhHooks {
  ErhHook report;
  ErhHook console;
};

/// Installs the hooks, null standing for the default, and returns the previous ones.
ErhHooks ErhSetHooks(ErhHook report, ErhHook console);
/// The defaults, which write to stderr.
int ErhReportHook(const char* text);
int ErhConsoleHook(const char* text);

/// Reports below this level reach no hook.
void ErhSetReportLevel(ErhLevel level);
ErhLevel ErhReportLevel();

/// Reports the marked error, if any, as a plain text or as a packed message.
void ErhReportM(const char* function, Where where = {});
void ErhPackM(const char* function, Where where = {});

/// Reports a plain text, or a packed message, at a level.
void ErhFullReportM(const char* function, ErhLevel level, const char* text, Where where = {});
void ErhFullReportPackedM(const char* function, ErhLevel level, const char* packed,
                          Where where = {});

/// A report level that remembers where it was named.
struct LevelAt {
  constexpr LevelAt(ErhLevel named, Where place = {}) : level(named), where(place) {}
  ErhLevel level;
  Where where;
};

/// Packs a catalogue message and reports it in the caller's name. The usual way to tell the user.
template <typename... Args>
void ErhTell(LevelAt at, MessageId message, const Args&... args) {
  ErhFullReportPackedM(at.where.function, at.level, NlsPackMessage(message, args...), at.where);
}

void ErhToConsole(const char* text);

/// Reports and aborts when the condition is false. For our own mistakes, never for what a peer,
/// a medium or a file sends.
void ErhAssertM(const char* function, bool condition, Where where = {});
void ErhAssertPackedM(const char* function, bool condition, Where where = {});
/// The mark and the report of a failed assertion, without the abort: for a peer's mistakes.
void ErhReportFailedAssertion(Where where = {});

/// Why the runtime did not start, in words that need no catalogue.
OwnedText ErhFormatCmnInitFailure();

}  // namespace zr4
