// RETRIEVE: an archived copy of a log file comes back under the log's name.
#pragma once

#include "integ/bar2/context/bar_context.h"
#include "integ/db2/db2relay/log_file.h"
#include "integ/db2/db2relay/outcome.h"

namespace zr4 {

/// Where a copy is to come from. By default it is the newest that this host has archived for the
/// log's own instance.
struct LogOrigin {
  const char* sessionId = nullptr;
  const char* host = nullptr;
  const char* instance = nullptr;
};

/// Succeeds when the whole log is on disk, and when the log was never archived. DB2 replays
/// whatever has the log's name, so that name never stands for a part of one.
ExitStatus UE_RestoreFile(BarContext* context, LogFile log, const LogOrigin& origin = {});

}  // namespace zr4
