// Trace settings on their way between processes, as the words "-debug ranges postfix select".
#pragma once

#include <span>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/diag/trace_stream.h"

namespace zr4 {

struct DebugOpts {
  TraceRangeText ranges;
  NameText postfix;
  NameText select;
};

/// Takes the three words behind "-debug", a missing one as empty. False, with the settings
/// untouched, when there is no such word.
bool ZR4_DebugOptsFromArg(DebugOpts& options, std::span<const char* const> arguments);
bool ZR4_DebugOptsFromStr(DebugOpts& options, const char* text);
/// From ZR4OPTS, else from ZR4DBG.
bool ZR4_DebugOptsFromEnv(DebugOpts& options);

/// Sets ZR4OPTS, so that a child traces alike. False, and nothing set, without ranges.
bool ZR4_DebugOptsToEnv(const DebugOpts& options);

}  // namespace zr4
