#pragma once

#include "bench/measuring.h"

namespace bench {

/// Backs an image of that size up and restores it, compares every byte, and prints the peak memory
/// of both processes beyond DB2's buffer and the shared segment. The image may be larger than the
/// machine: the very blocks that the backup writes go straight on to the restore.
void MeasureRoundTrip(Suite& suite, uint64_t bytes);

}  // namespace bench
