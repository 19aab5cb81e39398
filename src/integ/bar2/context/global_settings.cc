/*
 * Fills the process-wide ZR4_Global on the first start-up that finds a cell server, and lets later
 * calls return early by means of globals_filled. The caller's flags must be set before that fill,
 * which is where the cluster host name is taken up.
 */
#include "integ/bar2/context/global_settings.h"

#include <algorithm>

#include "integ/bar2/bar_messages.h"
#include "integ/bar2/trace_levels.h"
#include "integ/barutil/hosts.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/os/environment.h"
#include "lib/cmn/process/hosting.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/tables/version.h"
#include "lib/cmn/text/numbers.h"

namespace zr4 {

constinit BarGlobal ZR4_Global;

namespace {

constexpr std::chrono::seconds kShortestUpdate{2};
constexpr std::chrono::seconds kLongestUpdate{300};

bool globals_filled = false;

void ReadUpdatePeriod() {
  if (const char* period = GetEnv("ZR4BARUPDATE")) {
    // The period is held between 2 and 300 seconds: "1" gives 2, "60" stays 60 and "1000" gives
    // 300. Without the variable, the value already in ZR4_Global stays.
    ZR4_Global.update =
        std::clamp(std::chrono::seconds(NumberOr(period)), kShortestUpdate, kLongestUpdate);
  }
  DbgTrace(dbg::kIntegration, "[%s] ZR4_Global.update = %d", "ZR4_InitGlobals",
           static_cast<int>(ZR4_Global.update.count()));
}

}  // namespace

int ZR4_InitGlobals() {
  const TracedCall traced;
  if (globals_filled) {
    // A deletion starts up without saying that it runs inside a database server. Encoding must not
    // stay on offer for that: no other process of the server would decode the backup.
    if (cmnDefine_ORACLE8) ZR4_Global.capabilities.encoding = false;
    return 0;
  }

  if ((ZR4_Global.callerFlags & caller_flag::kClusterHostname) != 0) ZR4_InitClustering();
  MakeShortVersionString(ZR4_Global.version.buffer());
  ReadUpdatePeriod();
  // This return comes before globals_filled is set, so the next call tries again. Until one
  // succeeds, the capabilities are not filled in.
  if (View(ZR4_GetCMHost()).empty()) {
    ErhTell(ErhLevel::kCritical, msg::kNoCellServerNamed);
    return 0;
  }
  ZR4_Global.capabilities = {
      .compression = false, .encoding = !cmnDefine_ORACLE8, .encryption = true};
  globals_filled = true;
  return 0;
}

void ZR4_ForgetGlobals() {
  ZR4_Global = {};
  globals_filled = false;
}

const char* ZR4_GetCMHost() {
  // Only a name that was found is kept; an empty one is looked up anew at each call. The pointer
  // given leads into ZR4_Global, so ZR4_ForgetGlobals changes what it shows.
  if (ZR4_Global.cmHost.empty()) ZR4_Global.cmHost = ZR4_CellServer();
  return ZR4_Global.cmHost.c_str();
}

void ZR4_SetFlags(std::uint32_t flags) { ZR4_Global.callerFlags = flags; }

void ZR4_InitClustering() {
  const char* name = GetEnv("ZR4BARHOSTNAME");
  if (View(name).empty()) return;
  ZR4_SetHostname(name);
  DbgTrace(dbg::kIntegration, "ZR4BARHOSTNAME variable is set to %s, using it as the hostname",
           cmnHostname);
}

}  // namespace zr4
