// ARCHIVE: a log file becomes a backup object of one item.
#pragma once

#include "integ/bar2/context/bar_context.h"
#include "integ/db2/db2relay/log_file.h"
#include "integ/db2/db2relay/outcome.h"
#include "lib/xtra/variant/variant.h"

namespace zr4 {

/// Succeeds when the suite has confirmed the whole file, and when the file no longer exists.
ExitStatus UE_BackupFile(BarContext* context, const CmnVar& config, const LogFile& log);

/// The backup specification that the instance's configuration names for a database's logs, or null.
OwnedText UE_GetBarList(const CmnVar* config, const char* database);

}  // namespace zr4
