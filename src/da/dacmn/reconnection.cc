/*
 * Keeps the session manager's connection usable across a break. The Rc calls run a transfer, and
 * when it yields zero or less, Recover either passes the failure on, reconnects, or gives up.
 * Reconnect has ConnectAgain open a new connection in the old handle's entry, then sends
 * MSG_RECONNECT and insists on MSG_RECONNECTED as the answer. The address, the id and the handles
 * are shared through the DacmnContext, where a reconnect port of 0 turns all of this off; a failed
 * reconnection sets it so.
 */
#include "da/dacmn/reconnection.h"

#include <optional>
#include <utility>

#include "da/dacmn/dacmn_context.h"
#include "da/dacmn/trace_levels.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/tables/version.h"
#include "lib/cmn/text/env_readers.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/event_wait.h"
#include "lib/ipc/string_messages.h"

namespace zr4 {
namespace {

using std::chrono::seconds;

constexpr seconds kDefaultRetryTime{1200};
constexpr seconds kDefaultAnswerTime{300};
constexpr seconds kPauseBetweenAttempts{10};

// A value of 0 counts as unset and gives the fallback. A negative value is taken as it is, and as
// a retry time it means that ConnectAgain makes no attempt at all.
seconds TimeFromEnvironment(const char* name, seconds fallback) {
  int value = 0;
  EnvReadInt(name, value);
  return value != 0 ? seconds(value) : fallback;
}

bool Refuse(const char* reason) {
  DbgTrace(dbg::kReconnection, "Reconnect error!\n%s", reason);
  return false;
}

/// In a message of its own: the caller's, which is yet to be sent, may be the per-process one.
bool Reintroduce(int handle, int da_id, seconds answer_time) {
  DbgTrace(dbg::kReconnection, "Reconnect: connection succeeded. New ConIpcHandle=%d\n", handle);
  NameText version;
  MakeShortVersionString(version.buffer());
  StrMsg message;
  StrMsgMakeL(message, MSG_RECONNECT, CmnGetProgname(), version, da_id, 0, 0);
  if (IpcSendStrMsgL(handle, message) < 0) {
    return Refuse("MSG_RECONNECT message not sent - IpcSendData failed\n");
  }
  DbgTrace(dbg::kReconnection, "Reconnect: Sending MSG_RECONNECT \n");

  // A negative result covers both silence and a lost line, so the last IPC event decides which of
  // them is traced.
  if (IpcWaitForIpcEventOnHandle(handle, answer_time) < 0) {
    return Refuse(IpcGetLastIpcEvent() == IPC_TIMEOUT_EVENT
                      ? "Timeout waiting for MSG_RECONNECTED!! \n"
                      : "Socket closed while waiting for MSG_RECONNECTED!! \n");
  }
  if (IpcReceiveStrMsgExL(handle, message, answer_time) <= 0) {
    return Refuse("  Error reading MSG_RECONNECTED!! \n");
  }
  if (const int code = StrParseStartL(message); code != MSG_RECONNECTED) {
    DbgTrace(dbg::kReconnection, "Reconnect: Unexpected msg #%d. Should be MSG_RECONNECTED!\n",
             code);
    return false;
  }
  DbgTrace(dbg::kReconnection, "Reconnect: Got MSG_RECONNECTED => reconnected successfully!\n");
  return true;
}

/// The result of a transfer that has failed, or nothing when there is a new connection. It is a
/// step of the wrapper that calls, in whose name it traces.
std::optional<int> Recover(int handle, int failure, const char* transfer, Where wrapper = {}) {
  DbgTraceAt(wrapper, dbg::kReconnection, "%s failed!\n", transfer);
  // With no address to go to, the caller gets the transport's own result unchanged, be it zero or
  // negative.
  if (DaGetReconnectPort() == 0) return failure;
  if (Reconnect(handle) < 0) return kRcReconnectFailed;
  return std::nullopt;
}

}  // namespace

int ConnectAgain(const char* host, int port, seconds default_retry_time, int into) {
  const seconds retry_time = TimeFromEnvironment("ZR4RECONNECT_RETRY", default_retry_time);
  const auto start = ClockSteadyTime();
  // The time is taken before the pause. With a retry time of 25 seconds and attempts that fail at
  // once, they start at about 0, 10, 20 and 30 seconds; the last finds 30 elapsed, pauses once
  // more and ends the loop.
  for (seconds elapsed{0}; elapsed < retry_time;) {
    if (into == kIpcNoHandle) {
      const int handle = IpcConnectToProcess(host, port);
      if (handle >= 0) return handle;
    } else if (IpcReconnectHandle(into, host, port) == 0) {
      return into;
    }
    ErhClearErrorM();
    elapsed = duration_cast<seconds>(ClockSteadyTime() - start);
    ClockPause(kPauseBetweenAttempts);
  }
  return kIpcNoHandle;
}

int Reconnect(int handle) {
  const TracedCall traced;
  DacmnContext& da = Dacmn();
  // The second test matters after a failed reconnection, when conIpcHandle is itself kIpcNoHandle
  // and would match a caller that passes the same.
  if (handle != da.conIpcHandle || handle == kIpcNoHandle) {
    DbgTrace(dbg::kReconnection, "Reconnect: handle=%d != ConIpcHandle=%d", handle,
             da.conIpcHandle);
    return -1;
  }
  const seconds answer_time = TimeFromEnvironment("ZR4RECONNECT_ACK", kDefaultAnswerTime);

  // The new connection goes into the old one's entry, so every copy of the handle stays right,
  // the encryption library's too.
  DbgTrace(dbg::kReconnection, "Reconnect: Closing old conection.\n");
  ErhClearErrorM();
  DbgTrace(dbg::kReconnection, "Reconnect: establishing new connection\n");
  if (ConnectAgain(da.reconnectHost.c_str(), da.reconnectPort, kDefaultRetryTime, handle) ==
      kIpcNoHandle) {
    DbgTrace(dbg::kReconnection, "Reconnect: Connect to process failed!\n");
  } else if (Reintroduce(handle, da.reconnectID, answer_time)) {
    ErhClearErrorM();
    return 1;
  }
  // ConnectAgain leaves the entry in use even when no attempt succeeds, and a refused introduction
  // leaves a live connection in it, so it is closed here in both cases.
  IpcCloseConnection(std::exchange(da.conIpcHandle, kIpcNoHandle));

  // Otherwise each report of this very failure would spend the whole retry time again.
  da.reconnectPort = 0;
  // Compared with the parameter, since conIpcHandle has just been cleared. Otherwise smHandle
  // would go on naming a closed entry.
  if (da.smHandle == handle) da.smHandle = kIpcNoHandle;
  return -1;
}

int RcIpcSendData(int handle, IpcPayload payload) {
  for (;;) {
    // After a reconnection the whole payload is sent again from its start. A result of zero counts
    // as a failure too.
    const int sent = IpcSendData(handle, payload);
    if (sent > 0) return sent;
    if (const auto result = Recover(handle, sent, __func__)) return *result;
  }
}

int RcIpcSendMsg(int handle, const StrMsg& message) {
  return RcIpcSendData(handle, StrMsgBytesL(message));
}

int RcIpcReceiveMsg(int handle, StrMsg& message) {
  for (;;) {
    const int length = IpcReceiveStrMsgL(handle, message);
    if (length > 0) return length;
    if (const auto result = Recover(handle, length, "IpcReceiveStrMsgL")) return *result;
  }
}

int RcIpcReceiveData(int handle, IpcStore store) {
  const int length = IpcReceiveData(handle, store);
  // Does not loop as RcIpcReceiveMsg does: another receive could block on the new connection,
  // while the caller also has other handles to wait for.
  return length > 0 ? length : Recover(handle, length, __func__).value_or(kRcReconnected);
}

}  // namespace zr4
