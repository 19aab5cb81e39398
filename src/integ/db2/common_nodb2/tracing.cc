#include "integ/db2/common_nodb2/tracing.h"

#include "integ/barutil/debug_options.h"
#include "integ/barutil/environment.h"
#include "integ/db2/common_nodb2/instance_config.h"
#include "integ/db2/common_nodb2/trace_levels.h"
#include "lib/cmn/cat/packed_rendering.h"
#include "lib/cmn/diag/trace_stream.h"
#include "lib/xtra/variant/collections.h"

namespace zr4 {
namespace {

constexpr const char* kOptionsVariable = "ZR4OPTS";

constinit DebugOpts trace_settings;

}  // namespace

constinit const char* AppProgname = "DB2LIB";

void OptParseDebug(const char* description) {
  DebugOpts parsed;
  DbgParseStr(description, parsed.ranges, parsed.postfix, parsed.select);
  if (!parsed.ranges.empty()) trace_settings = parsed;
}

void InitDebugging(const CmnVar& config) {
  const CmnVar* variables = ConfiguredVariables(config);
  if (DbgGetFd() != nullptr || variables == nullptr) return;
  DbgTrace(dbg::kDb2Helpers, "[%s] %d variables in the configuration", __func__,
           CmnVarLength(variables));
  const char* options = BP_GetStr(*variables, kOptionsVariable);
  if (View(options).empty()) return;

  OptParseDebug(NameText(options).c_str());
  const Text postfix = Formatted("%s_%s", AppProgname, trace_settings.postfix);
  DbgInit(postfix.c_str(), trace_settings.ranges.c_str(), trace_settings.select.c_str());

  // So that every later start of the runtime traces the same way.
  BU_PutEnv(kOptionsVariable, options);
}

int DB2ReportHook(const char* packed) {
  PrintPackedMessage(packed);
  return 0;
}

}  // namespace zr4
