#pragma once

#include <cstdint>

#include "da/dacmn/shm_layout.h"
#include "da/dacmn/trace_levels.h"

namespace zr4 {

namespace dbg {
inline constexpr int kRelayEntry = 11;
inline constexpr int kRelay = 25;
inline constexpr int kRelayBlocks = 197;
}  // namespace dbg

inline void TraceBackupGeometry(const DaShmLayout& layout) {
  DbgTrace(dbg::kAgentGeometry, "Got %d %d 0x%lX %d %d %d %d", layout.section, layout.key,
           reinterpret_cast<std::uintptr_t>(layout.base), layout.bufSize, layout.bufNum,
           layout.size, layout.bufOffset);
}

inline void TraceRestoreGeometry(const DaShmLayout& layout) {
  DbgTrace(dbg::kAgentGeometry, "Got %d %d %ld %d %d %d %d\n", layout.section, layout.key,
           reinterpret_cast<std::intptr_t>(layout.base), layout.bufSize, layout.bufNum, layout.size,
           layout.bufOffset);
}

}  // namespace zr4
