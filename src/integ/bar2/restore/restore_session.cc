#include "integ/bar2/restore/restore_session.h"

#include <cstdint>

#include "integ/bar2/bar_messages.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/object/negotiation.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

/// The call whose step the helper below is, in whose name it traces and reports.
constexpr const char* kStartRestoreEx = "ZR4_StartRestoreEx";

struct Right {
  std::uint32_t bit;
  const char* allows;
};

/// A restore needs all of these.
constexpr Right kRestoreRights[] = {{0x80000, "see private objects"}, {0x20, "start restore"}};

bool MayRestore(std::uint32_t acl) {
  for (const Right& right : kRestoreRights) {
    if ((acl & right.bit) != 0) continue;
    DbgTrace(dbg::kUnexpected,
             "[%s] User (%s.%s@%s) does not have permissions to %s (aclInfo: %d).", kStartRestoreEx,
             cmnEun, cmnEgn, cmnHostname, right.allows, acl);
    ErhTell({ErhLevel::kCritical, InNameOf(kStartRestoreEx)}, msg::kNoRightToRestore,
            PlainText(cmnEun), PlainText(cmnEgn), PlainText(cmnHostname));
    ErhClearErrorM();
    return false;
  }
  return true;
}

}  // namespace

int ZR4_StartRestoreEx(BarContext* context, const BarSessionParams& params) {
  ApiCall call(context);
  DbgTrace(dbg::kIntegration, "barlist: %s", OrEmpty(params.barList));
  if (!call.InMode(BarMode::kIdle)) return call.result();
  ErhClearErrorM();
  if (!MayRestore(call->acl)) return call.Finish(bar::kNoRight);

  call->sessionOpts.barList = params.barList;
  call->sessionOpts.sessID.clear();
  if (ZR4_ConnectSession(call.context(), SessionType::kRestore, params) < 0) {
    return call.Finish(bar::kFailed);
  }
  call->mode = BarMode::kRestoreSession;
  return bar::kOk;
}

int ZR4_StartRestore(BarContext* context, const char* bar_list) {
  return ZR4_StartRestoreEx(context, {.barList = bar_list});
}

int ZR4_EndRestore(BarContext* context, int abort_code) {
  ApiCall call(context);
  if (!call.InMode(BarMode::kRestoreSession, BarMode::kIdle)) return call.result();
  ErhClearErrorM();

  if (HasManager(*call)) {
    DbgTrace(dbg::kIntegration, "[%s] Disconnecting from Session Manager.", __func__);
    LeaveSession(*call, abort_code);
  }
  ForgetSession(*call);
  return bar::kOk;
}

}  // namespace zr4
