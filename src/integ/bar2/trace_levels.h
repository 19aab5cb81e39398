#pragma once

#include "lib/cmn/diag/trace.h"

namespace zr4::dbg {

/// A failure whose report may find no session to go to is traced at kUnexpected instead, so that
/// its cause reaches "debug.log": within a database server nobody reads standard output.
inline constexpr int kIntegration = 30;
inline constexpr int kOptionWords = 101;

}  // namespace zr4::dbg
