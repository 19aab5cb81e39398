#include "lib/cmn/os/environment.h"

#include <cstdlib>

#include "lib/cmn/os/os_trace.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {

bool cmnClus = false;
bool cmnClusLibLoaded = false;

const char* GetEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value != nullptr) DbgTrace(dbg::kDetail, "ENV VARIABLE read: %s=%s", name, value);
  return value;
}

int PutEnv(const char* assignment) {
  OwnedText copy = StrNewCopy(assignment);
  if (!copy) return -1;
  if (putenv(copy.get()) != 0) {
    return TraceFailure("PutEnv: putenv() failed, errcode=%d [env=%s]", errno, copy);
  }
  const char* kept_by_environment = copy.release();
  DbgTrace(dbg::kDetail, "ENV VARIABLE set: %s", kept_by_environment);
  return 0;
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
