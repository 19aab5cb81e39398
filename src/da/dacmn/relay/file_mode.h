// The file mode, in which the relay is the media agent and a file is the medium. The file holds the
// stream's blocks, each whole, so it must be read with the block size with which it was written.
// ZR4DABLOCKSIZE sets that, and ZR4DABLOCKSPERDA the number of buffers.
#pragma once

#include "da/dacmn/dacmn_context.h"

namespace zr4 {

inline bool InFileMode() { return Dacmn().maPort == kFileModePort && Dacmn().maHost.empty(); }

/// Writes the stream to the file, and ends the process. The last block is acknowledged only when
/// the file is on the disk.
void NetMainFile(const char* outFile);

/// Reads the stream from the file, and ends the process.
void RNetMainFile(const char* outFile, int daID);

}  // namespace zr4
