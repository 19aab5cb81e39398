#pragma once

#include "lib/cmn/diag/trace.h"

namespace zr4::dbg {

inline constexpr int kUtilities = 30;
inline constexpr int kQueries = 30;
inline constexpr int kUtilityEnvironment = 199;

}  // namespace zr4::dbg
