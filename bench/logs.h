// The speed of db2relay: the whole process on a log in memory-backed storage, against cp.
#pragma once

#include "bench/measuring.h"

namespace bench {

/// Each prints its row under that name.
void MeasureArchive(Suite& suite, const Scale& scale, const char* name);
void MeasureRetrieve(Suite& suite, const Scale& scale, const char* name);

}  // namespace bench
