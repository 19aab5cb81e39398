#include "lib/cmn/os/environment.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "lib/cmn/os/os_trace.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

constexpr const char* kSecretWords[] = {"PASS", "PWD", "SECRET", "KEY", "TOKEN", "CREDENTIAL"};

Text ForTrace(const char* assignment) {
  const Text name(View(assignment).substr(0, View(assignment).find('=')));
  return EnvNamesSecret(name.c_str()) ? Formatted("%s=%s", name, kEnvNotShown) : assignment;
}

}  // namespace

bool cmnClus = false;
bool cmnClusLibLoaded = false;

const char* GetEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value != nullptr && DbgWants(dbg::kDetail)) {
    DbgTrace(dbg::kDetail, "ENV VARIABLE read: %s=%s", name,
             EnvNamesSecret(name) ? kEnvNotShown : value);
  }
  return value;
}

int PutEnv(const char* assignment) {
  OwnedText copy = StrNewCopy(assignment);
  if (!copy) return -1;
  if (putenv(copy.get()) != 0) {
    const int cause = errno;
    return TraceFailure("PutEnv: putenv() failed, errcode=%d [env=%s]", cause,
                        ForTrace(copy.get()));
  }
  const char* kept_by_environment = copy.release();
  DbgTrace(dbg::kDetail, "ENV VARIABLE set: %s", ForTrace(kept_by_environment));
  return 0;
}

bool EnvNamesSecret(const char* name) {
  return std::ranges::any_of(
      kSecretWords, [name](const char* word) { return strcasestr(name, word) != nullptr; });
}

int UxCheckCluster() {
  if (View(GetEnv("ZR4SGENABLED")) == "1") cmnClus = cmnClusLibLoaded = true;
  return 0;
}

int CmnCheckAndUpdateEnvironment() { return UxCheckCluster(); }

int CmnInitializeEnvironment() { return 0; }
int CmnCleanupEnvironment() { return 0; }
void CmnSetProcessTitle(const char* /*title*/) {}

}  // namespace zr4
