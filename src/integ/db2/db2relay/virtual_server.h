// In a cluster an instance moves from node to node, and its configuration and its backups go by the
// name of its virtual server. A lookup that fails is traced, and leaves no error marked.
#pragma once

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// The first of this host's virtual servers that has a configuration for the instance, or null.
OwnedText GetVirtualServerName(const char* instance);

/// The virtual servers that the cell lists for this host. 0, or -1 and none.
int GetVSArray(Vector<Text>& names);

bool configFileIsFound(const char* host, const char* instance);

}  // namespace zr4
