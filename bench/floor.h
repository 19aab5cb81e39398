// The least that the media agent's protocol allows: for each block one copy, one notice and one
// acknowledgement, and the block itself on the socket when the agent is on another host. A few
// small blocks share a write, as the library's do. There is no session, no record, no check, and no
// second connection to watch.
#pragma once

#include <span>

#include "bench/measuring.h"

namespace bench {

/// Each moves `bytes` from or to DB2's buffer, going round in it. A backup fills whole blocks, and
/// the buffer holds a whole number of them. A restore hands DB2 the data behind each block's heads,
/// end to end, as the library does; where it lies in the block and in the buffer decides what the
/// copy costs.
void FloorBackup(const standin::AgentAddress& agent, std::span<char> buffer, uint64_t bytes);
void FloorRestore(const standin::AgentAddress& agent, std::span<char> buffer, uint64_t bytes);

}  // namespace bench
