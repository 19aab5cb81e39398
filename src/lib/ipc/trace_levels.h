#pragma once

#include "lib/cmn/diag/trace.h"

namespace zr4::dbg {

inline constexpr int kIpcFailure = 5;
inline constexpr int kIpcReverseLookup = 8;
inline constexpr int kIpcCalls = 11;
inline constexpr int kIpcDetail = 60;
inline constexpr int kIpcHandles = 66;
inline constexpr int kIpcHostOverride = 80;
inline constexpr int kIpcLocality = 82;
inline constexpr int kIpcResolver = 112;
inline constexpr int kIpcSelect = 260;

}  // namespace zr4::dbg
