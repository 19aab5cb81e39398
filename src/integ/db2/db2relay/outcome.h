// How a run's outcome is told: to DB2 by the exit status, to the session by a report, and to the
// administrator in "db2.log".
#pragma once

#include <string_view>

#include "lib/cmn/base/memory.h"
#include "lib/cmn/cat/message_id.h"

namespace zr4 {

enum ExitStatus : int {
  kExitSuccess = 0,  ///< After an archive, DB2 is free to reuse the log file.
  kExitFailure = 16,
  kExitFileError = 28,  ///< The log file could not be examined, opened or made to last.
};

/// Reports one of two messages to the open session, as the status says.
void ReportOutcome(ExitStatus status, const char* path, MessageId done, MessageId failed,
                   Where where = {});

/// Appends an entry of one line to "db2.log", and traces it. Control characters are written as
/// "\x0a", so that no name can pass for a line of its own, and a backslash as "\\".
void AppendToDb2Log(std::string_view text, Where where);

template <typename... Args>
void Db2Log(Format<Args...> format, const Args&... args) {
  AppendToDb2Log(Formatted(format, args...), format.where);
}

}  // namespace zr4
