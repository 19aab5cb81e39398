// What the services of this folder share in tracing.
#pragma once

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/trace.h"

namespace zr4 {

namespace dbg {
inline constexpr int kChildSignal = 5;
inline constexpr int kWholeFile = 14;
inline constexpr int kSemaphore = 60;
}  // namespace dbg

/// Traces an unexpected failure, keeps errno for the caller, and gives -1.
template <typename... Args>
int TraceFailure(Format<Args...> format, const Args&... args) {
  DbgTrace(dbg::kUnexpected, format, args...);
  return -1;
}

}  // namespace zr4
