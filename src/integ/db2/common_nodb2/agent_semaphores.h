// The semaphores that are shared with the suite's DB2 agent. Each call gives the set, or -1.
#pragma once

#include "lib/cmn/os/semaphore.h"

namespace zr4 {

inline int DB2SemCreate(const char* path, int id, int value, unsigned flags) {
  return CmnSemCreate(path, id, value, flags);
}

inline int DB2SemOpen(const char* path, int node) { return CmnSemOpen(path, node); }

}  // namespace zr4
