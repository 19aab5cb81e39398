#include "da/dacmn/relay/agent_line.h"

#include <utility>

#include "da/dacmn/agent_greeting.h"
#include "da/dacmn/dacmn_messages.h"
#include "da/dacmn/relay/relay_exit.h"
#include "da/dacmn/trace_levels.h"
#include "lib/cmn/text/env_readers.h"
#include "lib/ipc/async_io.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/locality.h"

namespace zr4 {
namespace {

constexpr std::chrono::seconds kFlushLimit{60};

/// Both relays switch the new connection to dynamic buffers in one shared step, which reports in
/// the backup relay's name.
constexpr const char* kSwitchRoutine = "NetMain";

void EndUnlessSound(Greeting greeting) {
  switch (greeting) {
    case Greeting::kNegotiated:
    case Greeting::kPlain:
      return;
    case Greeting::kUnreachable:
      BdaNetExit(RelayStatus::kNotSetUp);
    case Greeting::kBroken:
      BdaNetExit(RelayStatus::kFailed);
    case Greeting::kAborted:
      DbgTrace(dbg::kRelay, "Got MSG_ABORT from RMA\n");
      BdaNetExit(RelayStatus::kAborted);
    case Greeting::kNotAgreed:
      RelayFail(RelayStatus::kFailed, msg::kProtocolNotAgreed);
  }
}

}  // namespace

DaShmLayout AgentLine::Open(int most_buffers) {
  const EndsWithLibrary while_waiting;
  DaShmLayout layout;
  EndUnlessSound(GreetMediaAgent(MAHandle, layout, relayRoutine, kSwitchRoutine));
  if (layout.bufNum < 1 || layout.bufNum > most_buffers) RelayFailOnMessage();
  // Asked now, because a connection that has been reset no longer knows its peer.
  on_this_host_ = IpcHandleIsLocal(MAHandle) == 1;
  return layout;
}

void AgentLine::Close() {
  if (IsOpen()) IpcCloseConnection(std::exchange(MAHandle, kIpcNoHandle));
  ErhClearErrorM();
}

bool AgentLine::IsIdle() const { return IsOpen() && IpcCanSendAsync(MAHandle) == 1; }

bool AgentLine::CarriesContents(const char* variable, const char* forced_trace) const {
  const bool forced = EnvGetBool(variable) != 0;
  if (forced) DbgTrace(dbg::kRelay, "%s", forced_trace);
  return forced || !on_this_host_;
}

void AgentLine::Listen(IpcStore store) const {
  if (IsOpen() && IpcCanReceiveAsync(MAHandle) == 1) IpcReceiveAsync(MAHandle, store);
}

bool AgentLine::Send(IpcPayload payload) const {
  if (IpcSendAsync(MAHandle, payload) < 0) RelayFailOnLine();
  // A socket nearly always has room, and says so if not: that saves a wait for each packet.
  return IpcSendAsyncCallBack(MAHandle) == kIpcTransferGoesOn ||
         IpcGetLastIpcHandleEvent(MAHandle) == IPC_SEND_EVENT;
}

bool AgentLine::Flush() const {
  if (!IsOpen() || IsIdle()) return IsOpen();
  return IpcFlushAsyncHandle(MAHandle, kFlushLimit) == 1 &&
         IpcGetLastIpcHandleEvent(MAHandle) == IPC_SEND_EVENT;
}

bool AgentLine::Forward(const StrMsg& message) const {
  return Send(StrMsgBytesL(message)) && Flush();
}

}  // namespace zr4
