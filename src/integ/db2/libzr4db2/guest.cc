#include "integ/db2/libzr4db2/guest.h"

#include "integ/bar2/context/lifecycle.h"
#include "integ/db2/common_nodb2/instance_config.h"
#include "lib/cmn/process/hosting.h"

namespace zr4 {
namespace {

constexpr const char* kComponent = "DB2LIB";

void LetAllocationFail() {}

}  // namespace

void BehaveAsGuest() {
  cmnDefine_ORACLE8 = true;
  cmnDefine_ORACLE_SIGNALS = true;
  cmnDefine_NOATEXIT = true;
  SafeMemHooks(LetAllocationFail, LetAllocationFail);
}

BarContext* StartIntegration(const char* instance, Where where) {
  BarContext* context = nullptr;
  const auto start = [&] { return ZR4_Init(kDb2Integration, instance, kComponent, 0, context); };
  const int result = Contained(bar::kSystemFailure, start, where);
  if (result >= 0) return context;

  DbgTrace(dbg::kUnexpected, "ZR4_Init failed");
  if (result != bar::kContextExists) EndIntegration(where);
  return nullptr;
}

int EndIntegration(Where where) {
  const int result = Contained(
      bar::kSystemFailure, [] { return ZR4_Exit(nullptr); }, where);
  if (ZR4_GetContext() != nullptr) {
    // A call was cut short, and a context that stayed would turn away every later stream.
    Contained(
        bar::kSystemFailure, [] { return ZR4_AbortAndExit(nullptr); }, where);
  }
  return result;
}

}  // namespace zr4
