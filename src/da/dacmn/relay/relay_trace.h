// The geometry that a media agent announces, as each relay traces it.
#pragma once

#include <cstdint>

#include "da/dacmn/shm_layout.h"
#include "da/dacmn/trace_levels.h"

namespace zr4 {

inline void TraceBackupGeometry(const DaShmLayout& layout) {
  DbgTrace(dbg::kRelay, "Got %d %d 0x%lX %d %d %d %d", layout.section, layout.key,
           reinterpret_cast<std::uintptr_t>(layout.base), layout.bufSize, layout.bufNum,
           layout.size, layout.bufOffset);
}

inline void TraceRestoreGeometry(const DaShmLayout& layout) {
  DbgTrace(dbg::kRelay, "Got %d %d %ld %d %d %d %d\n", layout.section, layout.key,
           reinterpret_cast<std::intptr_t>(layout.base), layout.bufSize, layout.bufNum, layout.size,
           layout.bufOffset);
}

}  // namespace zr4
