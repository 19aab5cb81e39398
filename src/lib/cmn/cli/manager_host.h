#pragma once

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// Reads the manager of managers' host from this cell server's configuration. 0 or -1.
int CliReadMCMHost(OwnedText& host);

}  // namespace zr4
