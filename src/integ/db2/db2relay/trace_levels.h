#pragma once

#include "lib/cmn/diag/trace.h"

namespace zr4::dbg {

inline constexpr int kUserExit = 20;

}  // namespace zr4::dbg
