/*
 * Carries an object through its opening talk with the session manager and through the end of its
 * session. NegotiateObject repeats the request until it is accepted, refused or fails, and fills
 * the options that AdoptOptions then copies into the context. LeaveSession closes the connection,
 * and ForgetSession puts the context back to idle.
 */
#include "integ/bar2/object/negotiation.h"

#include <chrono>

#include "da/dacmn/dacmn_context.h"
#include "integ/bar2/bar_messages.h"
#include "integ/bar2/context/results.h"
#include "integ/bar2/session/exchange.h"
#include "integ/bar2/session/session_trace.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/ipc/locality.h"

namespace zr4 {
namespace {

constexpr std::chrono::seconds kDefaultWait{20};

std::chrono::seconds TimeToWait(StrMsg& reply) {
  int seconds = 0;
  StrParseNNextL(reply, seconds);
  // A reply of 5 waits 5 seconds; zero or a negative number waits the default 20.
  return seconds > 0 ? std::chrono::seconds(seconds) : kDefaultWait;
}

int WaitForNewSession(BarContext& context, const SessionCalls& session, std::chrono::seconds time) {
  // The old session is ended before the pause, so it is not held while waiting. The new one gets
  // the barList kept in the context, and a negative result from its start ends the negotiation.
  session.end(&context, 0);
  ClockPause(time);
  return session.start(&context, context.sessionOpts.barList.c_str());
}

int RejectReply(int code, Where caller) {
  // The error text is traced before ErhClearErrorM wipes it.
  DbgTrace(dbg::kIntegration, "[%s] Got unexpected message from SM. Error: %s", caller.function,
           ErhErrnoToText());
  ErhTell({ErhLevel::kMajor, caller}, msg::kUnexpectedFromManager, code);
  ErhClearErrorM();
  return bar::kFailed;
}

/// A host that cannot be resolved is not this one; the data path reports what comes of it.
bool IsThisHost(const HostName& host) {
  const int local = IpcIPIsLocal(host.c_str());
  if (local < 0) ErhClearErrorM();
  return local > 0;
}

}  // namespace

int NegotiateObject(BarContext& context, const StrMsg& request, const SessionCalls& session,
                    ParsedOpts& options, Where caller) {
  StrMsg reply;
  // There is no limit on the number of waits: each MSG_WAIT brings another turn with the same
  // request, and only a return leaves the loop.
  for (;;) {
    if (const int sent = ZR4_SendMessage(&context, request); sent < 0) return sent;
    ErhClearErrorM();

    const bool restoring = context.mode == BarMode::kRestoreSession;
    DbgTrace(dbg::kIntegration, "[%s] Receiving message from %s.", caller.function,
             restoring ? "RSM" : "BSM");
    const int code = ZR4_ReceiveMessage(&context, &reply);
    if (code < 0) return code;

    if (code == MSG_CONNECT) {
      // Only this branch fills `options`; after any other result the caller has nothing to adopt.
      OptParseMsgOpts(&reply, options);
      return bar::kOk;
    }
    if (code == MSG_ABORT) {
      ZR4_OnAbortM(&context, reply, caller);
      return bar::kAborted;
    }
    if (code != MSG_WAIT) return RejectReply(code, caller);

    const int started = WaitForNewSession(context, session, TimeToWait(reply));
    if (started < 0) return started;
  }
}

void AdoptOptions(BarContext& context, const ParsedOpts& options) {
  context.statistics.startClock = ClockNow();
  ZR4_RestartDebugging(&context, options.dbgSession.get(), options.dbgRanges.c_str(),
                       options.dbgSelect.c_str());

  BarSessionOpts& object = context.sessionOpts;
  object.daID = options.daID;
  object.objStartTime = options.objStartTime;
  object.objSinceTime = options.objSinceTime;
  object.sparse = options.sparse;
  object.profile = options.profile;
  object.maHost = options.maHost;
  // An empty host counts as not local, and the test before IsThisHost spares it the look-up.
  object.maIsLocal = !options.maHost.empty() && IsThisHost(options.maHost);
}

void LeaveSession(BarContext& context, int abort_code) {
  if (abort_code != 0) {
    ZR4_Abort(&context, abort_code);
  } else {
    ZR4_Stop(&context);
  }
  // An error from the goodbye itself is dropped, so that it does not pass for one of the object's
  // own.
  ErhClearErrorM();
}

void ForgetSession(BarContext& context) {
  context.mode = BarMode::kIdle;
  context.sessionOpts.guid.clear();
  DaForgetSession();
}

}  // namespace zr4
