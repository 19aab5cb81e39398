#include "integ/bar2/session/exchange.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "da/dacmn/dacmn_context.h"
#include "da/dacmn/reconnection.h"
#include "integ/bar2/bar_messages.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/context/global_settings.h"
#include "integ/bar2/context/results.h"
#include "integ/bar2/session/connection.h"
#include "integ/bar2/session/session_trace.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/ipc/event_wait.h"
#include "lib/ipc/string_messages.h"

namespace zr4 {
namespace {

using std::chrono::seconds;

constexpr const char* kTraceName = "ZR4_ReceiveMessageEx";

constexpr int kSendAttempts = 11;
constexpr seconds kSendPause{3};
/// The catalogue has the reason for each abort code at this number plus the code.
constexpr int kFirstAbortReason = 7500;
constexpr std::int64_t kKiB = 1024;

/// A message of a few numbers, built without allocating: a report hook may be sending it because
/// memory has run out.
class ShortMessage {
 public:
  template <typename... Numbers>
  explicit ShortMessage(MessageCode code, Numbers... numbers) {
    StrMsgMakeL(message_, std::span<char>(room_), code, numbers...);
  }

  operator const StrMsg&() const { return message_; }

 private:
  static constexpr std::size_t kRoom = 256;

  std::array<char, kRoom> room_ = {};
  StrMsg message_;
};

/// The context, if it has a connection.
BarContext* Connected(BarContext* context) {
  context = ContextOrOwn(context);
  return context != nullptr && HasManager(*context) ? context : nullptr;
}

bool Send(BarContext& context, const StrMsg& message) {
  const int sent = RcIpcSendMsg(context.smHandle, message);
  context.smHandle = DaConIpcHandle();
  return sent > 0;
}

/// False when the limit has passed in silence. A wait that fails leaves the verdict to the receive.
bool AwaitMessage(BarContext& context, seconds limit) {
  const bool limited = limit >= seconds::zero();
  const seconds slice = limited ? std::min(limit, ZR4_Global.update) : ZR4_Global.update;
  for (seconds waited = slice; IpcWaitForIpcEventOnHandle(context.smHandle, slice) < 0;
       waited += slice) {
    if (IpcGetLastIpcEvent() != IPC_TIMEOUT_EVENT) {
      DbgTrace(dbg::kIntegration, "[%s] IpcWaitForIpcEventOnHandle got error %d", kTraceName,
               IpcGetLastIpcEvent());
      break;
    }
    if (limited && waited >= limit) return false;
    ZR4_UpdateStatus(&context, 0, StatusUpdate::kForced);
    if (context.smHandle == kIpcNoHandle) break;
  }
  return true;
}

void TraceFailedReceive(const BarContext& context, const char* cause) {
  DbgTrace(dbg::kUnexpected, "[%s] \"%s\" (smHandle: %d) Error: %s", kTraceName, cause,
           context.smHandle, ErhErrnoToText());
}

void ReportLostConnection(BarContext& context, bool closed) {
  TraceFailedReceive(context, closed ? "Close on read" : "Read error");
  // A dead connection still takes one more packet, and this report would be lost in it.
  const bool enabled = std::exchange(context.smEnabled, false);
  ErhTell({ErhLevel::kMajor, InNameOf(kTraceName)},
          closed ? msg::kManagerClosed : msg::kCannotReadManager, ErhErrnoToText());
  context.smEnabled = enabled;
}

std::int64_t InKiB(std::int64_t bytes) { return (bytes + kKiB - 1) / kKiB; }

CatalogEntryText AbortReason(int code) {
  CatalogEntryText reason;
  const bool in_range = code >= 0 && code <= std::numeric_limits<int>::max() - kFirstAbortReason;
  if (in_range && NlsReadText({kLiteralSet, kFirstAbortReason + code}, reason)) return reason;
  return "Unknown";
}

}  // namespace

int ZR4_SendMessage(BarContext* context, const StrMsg& message) {
  const TracedCall traced;
  context = ContextOrOwn(context);
  if (context == nullptr) return bar::kNoContext;
  ZR4_DumpMessage(StrMsgGetBufL(message));
  if (HasManager(*context) && Send(*context, message)) return bar::kOk;

  // The later attempts can only say that the connection is closed by then.
  const CatalogText cause = ErhErrnoToText();
  for (int attempt = 1; attempt < kSendAttempts; ++attempt) {
    ZR4_CloseSession(context);
    ErhClearErrorM();
    ClockPause(kSendPause);
    if (Send(*context, message)) return bar::kOk;
  }

  DbgTrace(dbg::kUnexpected, "[%s] Cannot send data to SM (smHandle: %d). Error: %s", __func__,
           context->smHandle, cause);
  ErhTell(ErhLevel::kMajor, msg::kCannotSendToManager, cause);
  ErhClearErrorM();
  return bar::kFailed;
}

int ZR4_ReceiveMessageEx(BarContext* context, seconds limit, StrMsg* message) {
  const TracedCall traced;
  context = Connected(context);
  if (context == nullptr) return bar::kNoContext;
  if (message == nullptr) message = &StrMsgGetGlobal();
  if (!AwaitMessage(*context, limit)) return bar::kTimedOut;

  ErhClearErrorM();
  const int received = RcIpcReceiveMsg(context->smHandle, *message);
  context->smHandle = DaConIpcHandle();
  if (received <= 0) {
    ReportLostConnection(*context, received == 0);
    return bar::kFailed;
  }

  const int code = StrParseStartL(*message);
  if (code < 0) {
    TraceFailedReceive(*context, "Parse error");
    ErhTell(ErhLevel::kMajor, msg::kManagerGarbled);
    ZR4_Stop(context);
    return bar::kFailed;
  }
  ZR4_DumpMessageL(*message);
  return code;
}

int ZR4_ReceiveMessage(BarContext* context, StrMsg* message) {
  return ZR4_ReceiveMessageEx(context, kNoTimeLimit, message);
}

void ZR4_UpdateStatus(BarContext* context, std::int64_t bytes, StatusUpdate update) {
  context = Connected(context);
  if (context == nullptr) return;
  BarStatistics& status = context->statistics;
  status.bytesMoved += bytes;

  // A clock that has been set back must not silence us for as long as it was moved.
  const std::time_t now = ClockNow();
  const bool recent =
      now >= status.statusTime && now - status.statusTime < ZR4_Global.update.count();
  if (update == StatusUpdate::kWhenDue && recent) return;

  Send(*context, ShortMessage(MSG_BDASTATUS, now, status.maxLevel, status.warningCount,
                              status.errorCount, status.itemCounters[0], status.itemCounters[1],
                              InKiB(status.objectSize), InKiB(status.bytesMoved)));
  status.statusTime = now;
}

void ZR4_Stop(BarContext* context) {
  const TracedCall traced;
  context = Connected(context);
  if (context == nullptr) return;
  Send(*context, ShortMessage(MSG_STOP));
  ZR4_CloseSession(context);
}

void ZR4_SendAbort(BarContext* context, int abort_code) {
  const TracedCall traced;
  context = Connected(context);
  if (context == nullptr) return;
  IpcSendStrMsgL(context->smHandle, ShortMessage(MSG_ABORT, abort_code));
  ZR4_CloseSession(context);
}

void ZR4_Abort(BarContext* context, int abort_code) {
  ErhTell(ErhLevel::kMajor, msg::kAbortingSession, abort_code);
  ZR4_SendAbort(context, abort_code);
}

void ZR4_OnAbortM(BarContext* context, StrMsg& message, Where where) {
  context = ContextOrOwn(context);
  if (context == nullptr) return;
  context->abortCode = NumberOr(StrParseNextL(message));
  DbgTraceAt(where, dbg::kUnexpected, "[%s] BAR2 <-- MSG_ABORT (code %d) <-- SM (%d).",
             where.function, context->abortCode, context->smHandle);
  ErhTell({ErhLevel::kMajor, where}, msg::kAbortedByManager, AbortReason(context->abortCode));
  ZR4_SendAbort(context, context->abortCode);
}

}  // namespace zr4
