/*
 * Makes the process's one context, brings up the services under it and takes both down again.
 * ZR4_Init runs the runtime, IPC, the global settings and the client in that order, then asks for
 * the user's rights; if any required step fails, Release undoes the start. ZR4_Exit, ZR4_End and
 * ZR4_AbortAndExit all come to Release too, and differ in what they do first with an open object,
 * session or connection. The context's mode decides which ending is allowed.
 */
#include "integ/bar2/context/lifecycle.h"

#include "cs/csa/binding.h"
#include "cs/csa/client.h"
#include "da/dacmn/dacmn_context.h"
#include "integ/bar2/backup/backup_object.h"
#include "integ/bar2/backup/backup_session.h"
#include "integ/bar2/bar_messages.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/context/codec_setup.h"
#include "integ/bar2/context/global_settings.h"
#include "integ/bar2/options/option_manager.h"
#include "integ/bar2/restore/restore_object.h"
#include "integ/bar2/restore/restore_session.h"
#include "integ/bar2/session/connection.h"
#include "integ/bar2/session/exchange.h"
#include "integ/bar2/session/report_routing.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/os/environment.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/process/runtime.h"
#include "lib/ipc/connections.h"

namespace zr4 {
namespace {

constexpr const char* kInitTraceName = "ZR4_Init";
constexpr const char* kExitTraceName = "ZR4_Exit";

/// CmnInit's word for a start without the user's catalogue.
constexpr int kStartedInEnglish = 1;
/// The abort code of a session that ZR4_Exit finds still connected.
constexpr int kAbortLeftOpen = 8003;

void InstallHooks() { ErhSetHooks(BAR2ReportHook, BAR2ConsoleHook); }

// Must run before StartRuntime, which hands these values to CmnInit and ErhInit. They are kept in
// the session options because `options` ends with this function.
void TakeTraceOptions(BarSessionOpts& session) {
  ParsedOpts options;
  OptParseEnvOpts(GetEnv("ZR4OPTS"), options);
  session.dbgSession = View(options.dbgSession.get());
  session.dbgRanges = options.dbgRanges;
  session.dbgSelect = options.dbgSelect;
  session.reportLevel = options.reportLevel;
}

/// A failure is only reported: a backup without a catalogue or a trace is still a backup.
void StartRuntime(const BarContext& context) {
  const BarSessionOpts& session = context.sessionOpts;
  // A component "x" gives the program name of kBarProgram followed by "_x"; without one,
  // kBarProgram stands alone.
  const Text program =
      session.component.empty() ? kBarProgram : Formatted("%s_%s", kBarProgram, session.component);
  const auto report_level = static_cast<ErhLevel>(session.reportLevel);

  // CmnInit readies the error record late, and may fail before it does.
  ErhInit(report_level);
  const int started =
      CmnInit(program.c_str(), context.reportAppName.c_str(), session.dbgSession.c_str(),
              session.dbgRanges.c_str(), session.dbgSelect.c_str(), report_level);
  // A result of 1 is a minor report and a negative one a major report; anything else passes in
  // silence. None of them stops the start.
  if (started == kStartedInEnglish) {
    ErhFullReportM(kInitTraceName, ErhLevel::kMinor,
                   "\tCannot open message catalog => switching to LAN=C.\n");
  } else if (started < 0) {
    const OwnedText failure = ErhFormatCmnInitFailure();
    DbgTrace(dbg::kUnexpected, "[%s] CmnInit failed. Result: %d Error: %s. %s", kInitTraceName,
             started, ErhErrnoToText(), failure);
    ErhFullReportM(kInitTraceName, ErhLevel::kMajor, failure.get());
    // The failure has been reported by now. Left in the error record, it could turn up in the text
    // of a later, unrelated failure.
    if (ErhErrno() != 0) ErhClearErrorM();
  }
}

// Tells two failures apart: a negative answer means that the rights could not be asked for and
// gives bar::kFailed, while an answer with no right in it, an acl of 0, gives bar::kNoRight. One
// bit set is enough to pass.
int LearnRights(BarContext& context) {
  if (MCsaGetAcl(kOwnCellServer, context.acl) < 0) {
    ErhTell({ErhLevel::kCritical, InNameOf(kInitTraceName)}, msg::kCannotLearnRights,
            ErhErrnoToText());
    return bar::kFailed;
  }
  if (context.acl != 0) return bar::kOk;
  DbgTrace(dbg::kUnexpected, "[%s] User %s.%s does not exist in ZR4. Error: %s", kInitTraceName,
           cmnEun, cmnEgn, ErhErrnoToText());
  ErhTell({ErhLevel::kCritical, InNameOf(kInitTraceName)}, msg::kUserUnknownToCell,
          PlainText(cmnEun), PlainText(cmnEgn), PlainText(cmnHostname));
  return bar::kNoRight;
}

int StartServices(BarContext& context) {
  // Has to be noted before StartRuntime, for afterwards the services would count as running
  // already. If the process had the runtime and IPC but no client, this is {false, false, true},
  // and with kKeepServices Release ends only the client.
  context.started = {
      .runtime = !CmnIsInitialized(), .ipc = !IpcIsInitialized(), .client = !CsaIsInitialized()};
  StartRuntime(context);
  if (const int started = IpcInit(); started < 0) {
    DbgTrace(dbg::kUnexpected, "[%s] IpcInit failed. Result: %d Error: %s", kInitTraceName, started,
             ErhErrnoToText());
    return bar::kFailed;
  }
  ZR4_InitGlobals();
  if (ZR4_InitCsa() < 0) {
    ErhTell({ErhLevel::kCritical, InNameOf(kInitTraceName)}, msg::kCannotReachCell,
            ErhErrnoToText());
    return bar::kFailed;
  }
  return LearnRights(context);
}

/// Ends the lines that a context still holds. It traces as ZR4_Exit, whose step it is, also for
/// the abort that stands in for that exit.
void CloseConnections(BarContext& context) {
  const char* const caller = kExitTraceName;
  if (HasManager(context)) {
    DbgTrace(dbg::kUnexpected, "[%s] INTERNAL ERROR: SM handle [%d] still open.\n", caller,
             context.smHandle);
    // Leaving is no occasion to wait for a session manager that has gone.
    DaSetReconnectPort(0);
    ZR4_Abort(&context, kAbortLeftOpen);
  }
  // This line is separate from the session manager's, and is closed whether or not an abort was
  // sent above.
  if (context.dbsmHandle != kIpcNoHandle) {
    DbgTrace(dbg::kIntegration, "[%s] Disconnecting DBSM.", caller);
    IpcShutdownAndCloseConnection(context.dbsmHandle);
  }
}

// Without kKeepServices all three services end, even those that ran before ZR4_Init. With it, only
// those noted in context.started do.
void Release(BarContext& context) {
  const bool keep_others = (ZR4_Global.callerFlags & caller_flag::kKeepServices) != 0;
  constexpr BarStarted kEveryService = {.runtime = true, .ipc = true, .client = true};
  const BarStarted ends = keep_others ? context.started : kEveryService;

  // The codecs are ended first because their state is in the context, which BarPtd.Release gives
  // up. After that call `context` must not be used, which is why `ends` was copied beforehand. The
  // services then end in the reverse of the order in which StartServices began them.
  EndRunningCodecs(context);
  // The data path outlives the context, and must keep neither its handle nor its buffer.
  DaForgetSession();
  Dacmn().smReportBuffer = {};
  BarPtd.Release();

  if (ends.client) CsaExit();
  if (ends.ipc) IpcExit();
  if (ends.runtime) CmnExit();
  InstallHooks();  // They went with the error record.
}

}  // namespace

int ZR4_Init(const char* app_type, const char* app_name, const char* component, int /*reserved*/,
             BarContext*& context) {
  const TracedCall traced;
  // From here on the caller's pointer is either the existing context or null. It is set to the new
  // one only at the very end, so a failed start leaves it null.
  context = ZR4_GetContext();
  if (context != nullptr) {
    DbgTrace(dbg::kUnexpected, "[%s] Context exists", __func__);
    return bar::kContextExists;
  }

  InstallHooks();
  if (!DbgRequire(dbg::kIntegration, app_type != nullptr, "appType") ||
      !DbgRequire(dbg::kIntegration, app_name != nullptr, "appName")) {
    return bar::kBadArgument;
  }
  BarContext* made = BarPtd.Get();
  if (made == nullptr) {
    DbgTrace(dbg::kUnexpected, "[%s] Cannot allocate context (internal error or out of memory): %d",
             __func__, bar::kSystemFailure);
    return bar::kSystemFailure;
  }

  made->appType = app_type;
  made->appName = app_name;
  // The name for reports may be set apart from the application's; an unset or empty variable falls
  // back to app_name.
  made->reportAppName = GetEnv("ZR4APPNAME_RPT");
  if (made->reportAppName.empty()) made->reportAppName = app_name;
  made->sessionOpts.component = component;
  TakeTraceOptions(made->sessionOpts);

  if (const int result = StartServices(*made); result != bar::kOk) {
    Release(*made);
    return result;
  }
  // The mode changes only when all services are up; ZR4_Exit answers bar::kOutOfOrder for a
  // context that is still starting, and does not release it.
  made->mode = BarMode::kIdle;
  context = made;
  return bar::kOk;
}

int ZR4_Exit(BarContext* context) {
  if (ContextOrOwn(context) == nullptr) return bar::kOk;
  ApiCall call(context);
  ErhClearErrorM();

  // The first three modes keep the context, so the caller may go on with it. An idle one closes
  // its connections before the release. Any other mode is released without CloseConnections, and
  // the result says that the call came out of order.
  switch (call->mode) {
    case BarMode::kStarting:
      return call.Finish(bar::kOutOfOrder);
    case BarMode::kBackupSession:
    case BarMode::kRestoreSession:
      return call.Finish(bar::kRefused);
    case BarMode::kIdle:
      CloseConnections(*call);
      Release(*call);
      return bar::kOk;
    default:
      Release(*call);
      return bar::kOutOfOrder;
  }
}

int ZR4_End(BarContext* context, int completion_code) {
  struct Step {
    BarMode mode;
    int (*end)(BarContext*, int);
  };
  // The steps run from the innermost to the outermost, as one pass over the table has to catch
  // each mode that the step before leaves behind. kIdle must stay last: its ZR4_Exit releases the
  // context, and a further turn would read the mode of a context that is gone.
  static constexpr Step kSteps[] = {
      {BarMode::kBackupObject, ZR4_EndObjectBackup},
      {BarMode::kBackupSession, ZR4_EndBackup},
      {BarMode::kRestoreObject, ZR4_EndObjectRestore},
      {BarMode::kRestoreSession, ZR4_EndRestore},
      {BarMode::kIdle, [](BarContext* idle, int) { return ZR4_Exit(idle); }},
  };

  const TracedCall traced;
  context = ContextOrOwn(context);
  if (context == nullptr) return bar::kOk;
  int first_failure = bar::kOk;
  for (const Step& step : kSteps) {
    if (context->mode != step.mode) continue;
    const int result = step.end(context, completion_code);
    // A failure does not stop the later steps, and they cannot replace it: results of 0, -2 and -3
    // give -2.
    if (first_failure == bar::kOk) first_failure = result;
  }
  return first_failure;
}

int ZR4_AbortAndExit(BarContext* context) {
  const TracedCall traced;
  context = ContextOrOwn(context);
  if (context == nullptr) return bar::kOk;
  ErhClearErrorM();
  // The goodbye may fail for want of memory; the release, which needs none, comes all the same.
  const Deferred release([context] { Release(*context); });
  CloseConnections(*context);
  return bar::kOk;
}

}  // namespace zr4
