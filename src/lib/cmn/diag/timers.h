// Places for a developer's measurements. On this platform they read the processor's clock at most,
// and write nothing.
#pragma once

#include <ctime>

#include "lib/cmn/diag/trace.h"

namespace zr4 {

inline void AccuTimerStart(std::clock_t& timer) { timer = std::clock(); }
inline void AccuTimerStop(std::clock_t& /*timer*/) {}

inline void DbgTimerStart(int level, std::clock_t& timer) {
  if (DbgMatch(level)) AccuTimerStart(timer);
}
inline void DbgTimerStop(int /*level*/, std::clock_t& /*timer*/) {}

inline void PrintTimer(int /*level*/, const std::clock_t& /*timer*/) {}

inline void DbgWaitForDebuggerAttach() {}

}  // namespace zr4
