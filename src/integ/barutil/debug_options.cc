#include "integ/barutil/debug_options.h"

#include <algorithm>

#include "lib/cmn/os/environment.h"
#include "lib/xtra/containers/argv_list.h"

namespace zr4 {

bool ZR4_DebugOptsFromArg(DebugOpts& options, std::span<const char* const> arguments) {
  auto word = std::ranges::find(arguments, "-debug", View);
  if (word == arguments.end()) return false;

  const auto next = [&] { return word + 1 != arguments.end() ? *++word : ""; };
  options.ranges = next();
  options.postfix = next();
  options.select = next();
  return true;
}

bool ZR4_DebugOptsFromStr(DebugOpts& options, const char* text) {
  if (View(text).empty()) return false;
  ArgvList words;
  ArgvReadFromBuffer(words, text);
  return ZR4_DebugOptsFromArg(options, ArgvPointers(words));
}

bool ZR4_DebugOptsFromEnv(DebugOpts& options) {
  return ZR4_DebugOptsFromStr(options, GetEnv("ZR4OPTS")) ||
         ZR4_DebugOptsFromStr(options, GetEnv("ZR4DBG"));
}

bool ZR4_DebugOptsToEnv(const DebugOpts& options) {
  if (options.ranges.empty()) return false;
  const Text assignment =
      Formatted("ZR4OPTS=-debug %s %s %s", options.ranges, options.postfix, options.select);
  return PutEnv(assignment.c_str()) == 0;
}

}  // namespace zr4
