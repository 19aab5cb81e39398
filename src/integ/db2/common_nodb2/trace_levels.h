#pragma once

#include "lib/cmn/diag/trace.h"

namespace zr4::dbg {

inline constexpr int kDb2Helpers = 20;

}  // namespace zr4::dbg
