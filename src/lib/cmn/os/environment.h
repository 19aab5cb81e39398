// The process's environment variables, and what the runtime concludes from them at its start.
#pragma once

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// The value, or null.
const char* GetEnv(const char* name);
/// Puts a copy of "NAME=value" into the environment; a bare "NAME" is taken out. 0 or -1.
int PutEnv(const char* assignment);

/// Whether a variable's name hints at a secret. Traces then show kEnvNotShown for its value.
bool EnvNamesSecret(const char* name);
inline constexpr const char* kEnvNotShown = "(not shown)";
/// "NAME=value" as a trace may show it.
Text EnvForTrace(const char* assignment);

/// Whether this process runs in a cluster.
extern bool cmnClus;
extern bool cmnClusLibLoaded;

/// Sets the cluster flags when ZR4SGENABLED is "1". Always 0.
int UxCheckCluster();
int CmnCheckAndUpdateEnvironment();

/// Linux needs none of these: they do nothing, and succeed.
int CmnInitializeEnvironment();
int CmnCleanupEnvironment();
void CmnSetProcessTitle(const char* title);

}  // namespace zr4
