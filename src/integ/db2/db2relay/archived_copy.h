// Finding a log file's copies in the IDB.
#pragma once

#include <cstdint>

#include "integ/bar2/context/bar_context.h"
#include "integ/db2/db2relay/log_file.h"
#include "integ/db2/db2relay/outcome.h"

namespace zr4 {

/// What it takes to restore one copy.
struct ArchivedCopy {
  SessionIdText sessionId;
  Text objectName;  ///< The mount point of its object.
  PathText itemName;
  int versionId = 0;
  std::int32_t orderKey = 0;  ///< Of its version: the IDB's order of storing.
};

/// Finds the copy made in the session that `copy` names, or else the newest; of the copies of one
/// session, the one stored last. It succeeds with an empty session id only when the IDB has
/// answered that there is no copy at all.
ExitStatus UE_FindRestoreData(BarContext* context, const LogFile& log, const char* host,
                              ArchivedCopy& copy);

}  // namespace zr4
