// The library's side of a relay: a forked process that stands between it and a media agent on
// another host, or a file. The relay learns all else from the DacmnContext, and ends by itself.
#pragma once

#include "da/dacmn/path_params.h"

namespace zr4 {

/// Forks the relay of a backup, or of a restore, and makes maIpcHandle the pipe pair to it. A
/// failure has been reported, and leaves maIpcHandle at kIpcNoHandle.
bool ZR4_CreateBDANetIO(const RelayRuntime& runtime);
bool ZR4_CreateRDANetIO(const RelayRuntime& runtime);

/// Closes the library's ends of the pipe pair. 0 or -1.
int ZR4_ShutdownBDANetIO();
int ZR4_ShutdownRDANetIO();

}  // namespace zr4
