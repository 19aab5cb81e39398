/*
 * Starts, reopens and ends a backup session. The start needs an idle context, checks the user's
 * rights and connects, and only then sets kBackupSession. ZR4_EndObjectBackup uses the same start
 * to reopen the session after each object.
 */
#include "integ/bar2/backup/backup_session.h"

#include <cstdint>

#include "integ/bar2/bar_messages.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/object/negotiation.h"
#include "integ/bar2/session/connection.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/process/identity.h"

namespace zr4 {
namespace {

/// Either of these rights allows a backup.
constexpr std::uint32_t kBackupRights = 0x3;

}  // namespace

int ZR4_StartBackup(BarContext* context, const char* bar_list) {
  ApiCall call(context);
  if (!call.InMode(BarMode::kIdle) || !call.Requires(!View(bar_list).empty(), "barlist") ||
      !call.Requires(View(bar_list).size() <= NameText::kCapacity, "strlen(barlist) <= 255")) {
    return call.result();
  }
  ErhClearErrorM();
  call->sessionOpts.barList = bar_list;

  // One of the two bits is enough: rights of 2 pass, rights of 4 do not.
  if ((call->acl & kBackupRights) == 0) {
    DbgTrace(dbg::kUnexpected,
             "[%s] User (%s.%s@%s) does not have permissions to start backup (aclInfo: %d).",
             __func__, cmnEun, cmnEgn, cmnHostname, call->acl);
    ErhTell(ErhLevel::kCritical, msg::kNoRightToBackUp, PlainText(cmnEun), PlainText(cmnEgn),
            PlainText(cmnHostname));
    ErhClearErrorM();
    return call.Finish(bar::kNoRight);
  }

  const int result = ZR4_ConnectSession(call.context(), SessionType::kBackup,
                                        {.barList = bar_list, .diskOnly = true});
  // After a failure the mode stays kIdle, so the start can be tried again.
  if (result == bar::kOk) call->mode = BarMode::kBackupSession;
  return call.Finish(result);
}

int ZR4_EndBackup(BarContext* context, int abort_code) {
  ApiCall call(context);
  // Idle is accepted too, because a failed reopening leaves the context in that mode.
  if (!call.InMode(BarMode::kBackupSession, BarMode::kIdle)) return call.result();

  LeaveSession(*call, abort_code);
  // ZR4_EndObjectBackup leaves the session without this step, which is why it can reopen it.
  ForgetSession(*call);
  return bar::kOk;
}

}  // namespace zr4
