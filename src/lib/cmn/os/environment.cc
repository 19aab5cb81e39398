/*
 * Reads and changes the environment through the C library and traces both, with the value masked
 * where the name hints at a secret. The cluster flags are drawn from one variable read the same
 * way.
 */
#include "lib/cmn/os/environment.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "lib/cmn/os/os_trace.h"

namespace zr4 {
namespace {

// Matched anywhere in a name, in either case, so OLDPWD is masked as well.
constexpr const char* kSecretWords[] = {"PASS", "PWD", "SECRET", "KEY", "TOKEN", "CREDENTIAL"};

Text NameOf(std::string_view assignment) {
  return Text(assignment.substr(0, assignment.find('=')));
}

}  // namespace

bool cmnClus = false;
bool cmnClusLibLoaded = false;

// The result points into the environment itself: a later PutEnv of that name may invalidate it.
const char* GetEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value != nullptr && DbgWants(dbg::kDetail)) {
    DbgTrace(dbg::kDetail, "ENV VARIABLE read: %s=%s", name,
             EnvNamesSecret(name) ? kEnvNotShown : value);
  }
  return value;
}

// "A=" sets an empty value, while "A" removes the variable. Null counts as "", whose empty name
// unsetenv refuses with EINVAL, so the result is -1.
int PutEnv(const char* assignment) {
  if (assignment == nullptr) assignment = "";
  // With putenv, every stream of a long-lived process would lose the copies that it replaces.
  const Text name = NameOf(assignment);
  const char* equals = std::strchr(assignment, '=');
  if ((equals != nullptr ? setenv(name.c_str(), equals + 1, 1) : unsetenv(name.c_str())) != 0) {
    const int cause = errno;
    return TraceFailure("PutEnv: putenv() failed, errcode=%d [env=%s]", cause,
                        EnvForTrace(assignment));
  }
  DbgTrace(dbg::kDetail, "ENV VARIABLE set: %s", EnvForTrace(assignment));
  return 0;
}

bool EnvNamesSecret(const char* name) {
  return std::ranges::any_of(
      kSecretWords, [name](const char* word) { return strcasestr(name, word) != nullptr; });
}

Text EnvForTrace(const char* assignment) {
  const Text name = NameOf(assignment);
  return EnvNamesSecret(name.c_str()) ? Formatted("%s=%s", name, kEnvNotShown) : assignment;
}

int UxCheckCluster() {
  // The flags are only ever raised here; a later call that finds another value leaves them set.
  if (View(GetEnv("ZR4SGENABLED")) == "1") cmnClus = cmnClusLibLoaded = true;
  return 0;
}

int CmnCheckAndUpdateEnvironment() { return UxCheckCluster(); }

int CmnInitializeEnvironment() { return 0; }
int CmnCleanupEnvironment() { return 0; }
void CmnSetProcessTitle(const char* /*title*/) {}

}  // namespace zr4
