#include "integ/bar2/session/connection.h"

#include "cs/csa/client.h"
#include "cs/csa/csa_error_codes.h"
#include "da/dacmn/dacmn_context.h"
#include "integ/bar2/bar_messages.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/context/global_settings.h"
#include "integ/bar2/session/session_trace.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/env_readers.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/ipc/connections.h"

namespace zr4 {
namespace {

using std::chrono::seconds;

constexpr int kClientAttempts = 11;
constexpr seconds kClientPause{5};
constexpr seconds kDefaultSessionWindow{600};
constexpr seconds kSessionPause{10};

StrMsg SessionOptions(const BarContext& context, SessionType type, const BarSessionParams& params) {
  StrMsg options;
  StrMsgMakeL(options, MSG_OPTIONS, "-bar",
              Formatted("%s ", context.appType).append(View(params.barList)));
  if (type == SessionType::kBackup) {
    if (params.diskOnly && EnvGetBool("ZR4DISKONLY") != 0) StrMsgAppendL(options, "-disk_only");
  } else {
    if (params.splitMirror) StrMsgAppendL(options, "-quillet");
    if (params.noAutoDeviceSelection) StrMsgAppendL(options, "-no_auto_device_selection");
    for (std::size_t index = 0; index < params.devices.size(); ++index) {
      const bool starts_pair = index % 2 == 0;
      if (starts_pair) StrMsgAppendL(options, "-changedevice");
      StrMsgAppendL(options, params.devices[index]);
    }
  }
  ZR4_DumpMessageL(options);
  return options;
}

seconds SessionWindow() {
  int window = 0;
  EnvReadInt("ZR4RECONNECT_RETRY", window);
  return window > 0 ? seconds(window) : kDefaultSessionWindow;
}

/// One attempt at the session's handle. No request gets through a connection to the cell server
/// that has broken or been hung up, so after that the next attempt makes a new one.
int AskForSession(const BarContext& context, SessionType type, const StrMsg& options) {
  if (!CsaIsInitialized() && MCsaInit(ZR4_Global.cmHost.c_str()) < 0) return -1;
  const auto& guid = context.sessionOpts.guid;
  const int handle = guid.empty() ? MCsaStartSession(kOwnCellServer, type, StrMsgGetBufL(options))
                                  : MCsaReconnectSession(kOwnCellServer, guid.c_str());
  if (handle < 0 && !CsaIsConnected(kOwnCellServer) && context.started.client) CsaExit();
  return handle;
}

bool OpenSession(BarContext& context, SessionType type, const BarSessionParams& params) {
  const bool reopening = !context.sessionOpts.guid.empty();
  const StrMsg options = reopening ? StrMsg() : SessionOptions(context, type, params);
  if (!CsaIsInitialized() && ZR4_InitCsa() < 0) return false;

  for (seconds window = SessionWindow(); window > seconds::zero(); window -= kSessionPause) {
    ErhClearErrorM();
    const int handle = AskForSession(context, type, options);
    if (handle >= 0) {
      context.smHandle = DaConIpcHandle() = handle;
      context.sessionOpts.guid = MCsaGetSessionGuid(handle);
      return true;
    }
    if (reopening && ErhErrno() == err::kNoSuchEntry) break;
    ClockPause(kSessionPause);
  }
  return false;
}

}  // namespace

int ZR4_InitCsa() {
  const TracedCall traced;
  BarContext* context = ZR4_GetContext();
  if (context == nullptr) return bar::kNoContext;
  CsaSetEmbedded(true);
  if (CsaIsInitialized()) {
    MCsaSetProgname(CmnGetProgname());
    return 0;
  }

  for (int attempt = 1; MCsaInit(ZR4_Global.cmHost.c_str()) < 0; ++attempt) {
    if (attempt == kClientAttempts) {
      DbgTrace(dbg::kUnexpected, "[%s] CsaInit(%s) failed. Error: %s", __func__, ZR4_Global.cmHost,
               ErhErrnoToText());
      return -1;
    }
    ErhClearErrorM();
    ClockPause(kClientPause);
  }
  context->started.client = true;
  return 0;
}

int ZR4_ConnectSession(BarContext* context, SessionType type, const BarSessionParams& params) {
  ApiCall call(context);
  if (!call.Requires(type == SessionType::kBackup || type == SessionType::kRestore, "type")) {
    return call.result();
  }
  if (!call->smEnabled) return bar::kOk;

  // The cell server is not kept waiting for the hours that the data may take.
  const Deferred leave_cell_server([&call] {
    if (call->started.client) CsaExit();
  });
  if (OpenSession(*call, type, params)) {
    DbgTrace(dbg::kIntegration, "[%s] smHandle:%d", __func__, call->smHandle);
    return bar::kOk;
  }

  DbgTrace(dbg::kUnexpected, "[%s] CsaStart/ReconnectSession failed. Error: %s", __func__,
           ErhErrnoToText());
  ErhTell(ErhLevel::kCritical, msg::kCannotOpenSession, ErhErrnoToText());
  call.Finish(bar::kFailed);
  ErhClearErrorM();
  return call.result();
}

int ZR4_CloseSession(BarContext* context) {
  const TracedCall traced;
  context = ContextOrOwn(context);
  if (context == nullptr) return bar::kNoContext;
  if (!HasManager(*context)) return bar::kOk;
  const int closed = IpcShutdownAndCloseConnection(context->smHandle);
  context->smHandle = DaConIpcHandle() = kIpcNoHandle;
  return closed < 0 ? bar::kSystemFailure : bar::kOk;
}

bool HasManager(BarContext& context) {
  if (context.smHandle != kIpcNoHandle) context.smHandle = DaConIpcHandle();
  return context.smHandle != kIpcNoHandle;
}

}  // namespace zr4
