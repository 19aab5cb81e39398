// The logs of a backup specification may join one running session, in which every object needs a
// name of its own.
#pragma once

#include "integ/bar2/context/bar_context.h"
#include "integ/db2/db2relay/log_file.h"

namespace zr4 {

/// One more than the highest set number that the database has on this host in the specification's
/// running session. 0 when it has none, and when that cannot be found out.
int UE_GetNextID(BarContext* context, const char* host, const LogFile& log, const char* bar_list);

}  // namespace zr4
