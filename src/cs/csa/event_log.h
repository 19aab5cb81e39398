#pragma once

#include "lib/xtra/variant/variant.h"

namespace zr4 {

/// Adds an event, with its data, to the cell's event log.
int MCsaEventLogTrigger(int server, int event, const CmnVar* data);

}  // namespace zr4
