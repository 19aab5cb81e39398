// The configuration that the cell server keeps for a DB2 instance of this host.
#pragma once

#include "lib/cmn/base/memory.h"
#include "lib/xtra/variant/variant.h"

namespace zr4 {

/// The name of this integration: its application type, and the label of its objects.
inline constexpr const char* kDb2Integration = "DB2";

/// The key of the list of variables in a configuration.
inline constexpr const char* kEnvironmentSection = "Environment";

/// Each asks the cell server anew. Null, with the reason in the trace, when there is no answer.
Owned<CmnVar> GetCfg(const char* instance);
OwnedText GetCfgVersion(const char* instance);
/// Both are null unless both are configured. The password comes decoded.
void GetUserAndPass(const char* instance, OwnedText& user, OwnedText& password);

/// The list of variables in a configuration, or null.
const CmnVar* ConfiguredVariables(const CmnVar& config);
/// Puts the configuration's variables into the process's environment.
void ExportEnvVars(const CmnVar& config);

}  // namespace zr4
