#include "da/dacmn/relay/report_hooks.h"

#include "da/dacmn/dacmn_context.h"
#include "da/dacmn/relay/relay_exit.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/ipc/async_io.h"
#include "lib/ipc/string_messages.h"

namespace zr4 {
namespace {

constexpr std::chrono::seconds kFlushLimit{60};

bool FlushPipe(const char* hook) {
  const int result = IpcFlushAsyncHandle(MaIpcHandle(), kFlushLimit);
  if (result < 0) DbgTrace(dbg::kUnexpected, "%s: maIpcHandle could not be flushed", hook);
  if (result == 0) DbgTrace(dbg::kUnexpected, "%s: maIpcHandle flush reached timeout", hook);
  return result == 1;
}

/// `assemble` fills the pipe's send message, and gives 0 or -1.
template <typename Assemble>
int Forward(const char* hook, bool async, Assemble assemble) {
  const int pipe = MaIpcHandle();
  if (async && !FlushPipe(hook)) return -1;

  StrMsg* message = IpcGetStrMsg(pipe);
  if (message == nullptr || assemble(*message) < 0) {
    DbgTrace(dbg::kUnexpected, "%s: Could not assemble new message", hook);
    return -1;
  }
  if (!async) return IpcSendStrMsg(pipe) < 0 ? -1 : 1;

  // Never left pending: most reports are the last thing that a relay does.
  const bool ended = IpcSendStrMsgAsync(pipe) == 0 && FlushPipe(hook);
  return ended && IpcGetLastIpcHandleEvent(pipe) == IPC_SEND_EVENT ? 1 : -1;
}

/// A packed text is a message already. A plain one becomes the field of one with the given code.
int ForwardText(bool async, MessageCode code, const char* text, Where hook = {}) {
  return Forward(hook.function, async, [&](StrMsg& message) {
    const bool packed =
        StrParseNestedL(message, View(text)) == MSG_MSGFMT && StrParseNextL(message) != nullptr;
    if (!packed) return StrMsgMakeL(message, code, text);
    StrMsgPrepareForBounceL(message);
    return 0;
  });
}

}  // namespace

int NetReportHook(const char* report) { return ForwardText(Dacmn().bdaNetAsync, MSG_MSG, report); }
int NetConsoleHook(const char* text) { return ForwardText(Dacmn().bdaNetAsync, MSG_CON, text); }
int RNetReportHook(const char* report) { return ForwardText(Dacmn().rdaNetAsync, MSG_MSG, report); }
int RNetConsoleHook(const char* text) { return ForwardText(Dacmn().rdaNetAsync, MSG_CON, text); }

int NetPassOnReport(const StrMsg& received, bool async) {
  // A step of the relay's loop, not a hook of its own.
  return Forward(relayRoutine, async, [&](StrMsg& message) {
    return StrMsgCopyNew(StrMsgGetRBufL(received), 0, message);
  });
}

}  // namespace zr4
