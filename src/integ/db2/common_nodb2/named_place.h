// Traces, "debug.log" and reports name the function that an operator searches for: one of DB2's
// calls, or a step of the user exit, and not the helper that happens to do the work.
#pragma once

#include "lib/cmn/base/where.h"

namespace zr4 {

/// The caller's place in our source, under the name of the function that it works for.
constexpr Where As(const char* function, Where here = {}) {
  return {here.file, here.line, function};
}

}  // namespace zr4
