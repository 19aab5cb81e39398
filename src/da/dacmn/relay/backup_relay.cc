#include "da/dacmn/relay/backup_relay.h"

#include <cstdint>
#include <utility>

#include "da/dacmn/relay/agent_line.h"
#include "da/dacmn/relay/agent_reconnection.h"
#include "da/dacmn/relay/file_mode.h"
#include "da/dacmn/relay/relay_exit.h"
#include "da/dacmn/relay/relay_loop.h"
#include "da/dacmn/relay/relay_messages.h"
#include "da/dacmn/relay/relay_trace.h"
#include "da/dacmn/relay/report_hooks.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/ipc/async_io.h"
#include "lib/ipc/string_messages.h"

namespace zr4 {
namespace {

constexpr std::chrono::seconds kProbeInterval{120};

class BackupRelay final : public RelayLoop {
 public:
  BackupRelay();

 private:
  enum class SendState { kNotice, kContents };

  const StrMsg& ReceiveOpen() const;
  void ProvideSegment();

  void SendWhatIsDue() override;
  bool HasMoreToSend() const;
  bool SendStep();
  void CountOne(int& count) const { count = (count + 1) % (2 * layout_.bufNum); }

  void OnLibraryMessage(int code, StrMsg& message) override;
  void OnStop(const StrMsg& message);
  void OnLibraryClosed() override;
  void OnLibraryError() override { RelayFailOnLine(); }
  void OnSilence() override;

  bool OnConnectionEvent(int handle, IpcEvent event) override;
  void OnAgentMessage();
  void OnAcknowledgement(int id);
  void OnAgentLost();
  void HearLastWords();
  void Reconnect();
  void AbortObject();

  AgentLine agent_;
  bool remoteMode_ = false;
  BuffersUnderWay buffers_;
  int curBufId_ = kNoBufferId;
  SendState sendState_ = SendState::kNotice;
  int blockCount_ = 0;
  int ackCount_ = 0;
};

BackupRelay::BackupRelay() : RelayLoop(Dacmn().bdaNetAsync) {
  const StrMsg& open = ReceiveOpen();
  layout_ = agent_.Open(kBackupRingSlots);
  TraceBackupGeometry(layout_);
  remoteMode_ = agent_.CarriesContents("ZR4BDANET", "Forced the remote DA.");
  ProvideSegment();
  library_.Announce(layout_);

  if (IpcSendStrMsgL(agent_.MAHandle, open) < 0) RelayFailOnLine();
  DbgTrace(dbg::kRelay, "MSG_OPEN %d to MA", Dacmn().daID);
}

/// Valid until the next receive on the pipe.
const StrMsg& BackupRelay::ReceiveOpen() const {
  if (IpcReceiveData(library_.handle(), kIpcOwnMessage) <= 0) RelayFailOnLine();
  StrMsg& message = *IpcGetReceiveStrMsg(library_.handle());
  if (StrParseStartL(message) != MSG_OPEN) RelayFailOnMessage();
  return message;
}

void BackupRelay::ProvideSegment() {
  if (remoteMode_) {
    const auto size = std::int64_t{layout_.bufNum} * layout_.bufSize + kBackupSegmentSlack;
    layout_.section = 0;
    layout_.size = std::in_range<int>(size) ? static_cast<int>(size) : 0;
  }
  if (!layout_.Fits()) RelayFailOnMessage();
  library_.ProvideSegment(layout_, remoteMode_);
}

void BackupRelay::SendWhatIsDue() {
  library_.Serve(buffers_.ackQueue);
  agent_.Listen();
  while (agent_.IsIdle() && HasMoreToSend()) {
    if (SendStep()) continue;
    OnAgentLost();
    library_.Serve(buffers_.ackQueue);
  }
}

bool BackupRelay::HasMoreToSend() const {
  return sendState_ == SendState::kContents || !NetEmptyID(buffers_.dataQueue);
}

/// False when the line has broken.
bool BackupRelay::SendStep() {
  if (sendState_ == SendState::kContents) {
    sendState_ = SendState::kNotice;
    if (!agent_.Send(AsChars(layout_.Buffer(curBufId_)))) return false;
    if (agent_.IsIdle()) buffers_.halfSent = kNoBufferId;
    return true;
  }
  curBufId_ = NetGetID(buffers_.dataQueue);
  CountOne(blockCount_);
  buffers_.unacked.set(curBufId_);
  if (!remoteMode_) return agent_.Post(MSG_DATA, curBufId_);

  sendState_ = SendState::kContents;
  buffers_.halfSent = curBufId_;
  return agent_.PostWithNext(MSG_DATA, curBufId_);
}

void BackupRelay::OnLibraryMessage(int code, StrMsg& message) {
  if (code == MSG_STOP) return OnStop(message);
  if (code != MSG_DATA || NetPutID(buffers_.dataQueue, NextBufferId(message)) < 0) {
    RelayFailOnMessage();
  }
}

// A library that aborts the object stops with blocks under way. They go first, as they would have
// on a direct connection; the stop must never land in the middle of one.
void BackupRelay::OnStop(const StrMsg& message) {
  DbgTrace(dbg::kRelay, "%s: BDA -> NET: MSG_STOP", relayRoutine);
  HearLastWords();
  bool sound = agent_.Flush();
  while (sound && HasMoreToSend()) sound = SendStep() && agent_.Flush();

  if (sound && agent_.Forward(message)) {
    DbgTrace(dbg::kRelay, "%s: NET -> BMA: MSG_STOP", relayRoutine);
  } else {
    DbgTrace(dbg::kRelay, "%s: NET -> BMA: error sending MSG_STOP", relayRoutine);
  }
  agent_.Close();
  // Without a session manager, our answer is the library's only verdict.
  if (buffers_.AnyUnconfirmed()) library_.Abort();
  library_.AcknowledgeStop();
}

void BackupRelay::OnLibraryClosed() {
  if (library_.stopping()) BdaNetExit(RelayStatus::kStopped);
  RelayFail(RelayStatus::kFailed, msg::kAgentClosed, ErhErrnoToText());
}

void BackupRelay::OnSilence() {
  if (!agent_.IsIdle() || agent_.IsOnThisHost()) return;
  DbgTrace(dbg::kRelay, "MSG_PROBE to MA");
  if (!agent_.Post(MSG_PROBE)) OnAgentLost();
}

bool BackupRelay::OnConnectionEvent(int handle, IpcEvent event) {
  if (handle != agent_.MAHandle) {
    DbgTrace(dbg::kUnexpected, "Wrong handle!!");
    return false;
  }
  if (event == IPC_RECEIVE_EVENT) {
    OnAgentMessage();
    agent_.Listen();
  } else if (event == IPC_SEND_EVENT) {
    if (sendState_ == SendState::kNotice) buffers_.halfSent = kNoBufferId;
  } else if (event == IPC_CLOSE_EVENT || event == IPC_ERROR_EVENT) {
    OnAgentLost();
  } else if (event == IPC_CONNECT_EVENT) {
    DbgTrace(dbg::kUnexpected, "Got IPC_CONNECT_EVENT ???");
  }
  return true;
}

void BackupRelay::OnAgentMessage() {
  StrMsg& message = *IpcGetReceiveStrMsg(agent_.MAHandle);
  switch (StrParseStartL(message)) {
    case MSG_DATA:
      return OnAcknowledgement(NextBufferId(message));
    case MSG_MSG:
    case MSG_MSGFMT:
    case MSG_CON:
      NetPassOnReport(message, Dacmn().bdaNetAsync);
      return;
    case MSG_ABORT:
      return AbortObject();
    default:
      ErhTell(InRelayRoutine(ErhLevel::kCritical), msg::kAgentUnexpected);
      return AbortObject();
  }
}

void BackupRelay::OnAcknowledgement(int id) {
  if (!buffers_.AwaitsAck(id)) {
    ErhTell(InRelayRoutine(ErhLevel::kCritical), msg::kAgentUnexpected);
    return AbortObject();
  }
  buffers_.unacked.reset(id);
  NetPutID(buffers_.ackQueue, id);
  CountOne(ackCount_);
}

void BackupRelay::OnAgentLost() {
  const IpcEvent event = IpcGetLastIpcHandleEvent(agent_.MAHandle);
  HearLastWords();
  if (event == IPC_CLOSE_EVENT || !agent_.IsOpen()) return AbortObject();

  DbgTrace(dbg::kDetail, "Got IPC_ERROR_EVENT net.reconn=%d", Dacmn().net.reconn);
  if (!Dacmn().net.reconn || agent_.IsOnThisHost()) RelayFailOnLine();
  Reconnect();
}

// A broken send, or the library's stop, can come before we have read that the media agent has
// aborted, and why.
void BackupRelay::HearLastWords() {
  const int handle = agent_.MAHandle;
  while (agent_.IsOpen() && IpcCanReceiveAsync(handle) == 0 &&
         IpcWaitForIpcEventOnHandle(handle, kIpcDontWait) == 0) {
    if (IpcReceiveAsyncCallBack(handle) == handle &&
        IpcGetLastIpcHandleEvent(handle) == IPC_RECEIVE_EVENT) {
      OnAgentMessage();
      agent_.Listen();
    }
  }
}

void BackupRelay::Reconnect() {
  const EndsWithLibrary while_waiting;
  ErhTell(InRelayRoutine(ErhLevel::kWarning), msg::kAgentReconnecting, PlainText(Dacmn().maHost));
  int result = kReconnectAgain;
  while (result == kReconnectAgain) {
    DbgTrace(dbg::kDetail, "Calling ReconnectDAMA");
    result = ReconnectDAMA(agent_.MAHandle, buffers_, blockCount_, ackCount_, layout_.bufNum);
  }
  if (!std::exchange(Dacmn().netReconnected, false)) {
    ErhTell(InRelayRoutine(ErhLevel::kMajor), msg::kAgentNotReconnected);
    BdaNetExit(RelayStatus::kAborted);
  }
  ErhTell(InRelayRoutine(ErhLevel::kNormal), msg::kAgentReconnected);
  sendState_ = SendState::kNotice;
  agent_.Listen();
}

// The relay lives on: the library answers with its MSG_STOP.
void BackupRelay::AbortObject() {
  agent_.Close();
  library_.Abort();
}

}  // namespace

void NetMain() {
  relayRoutine = __func__;
  if (InFileMode()) return NetMainFile(Dacmn().outFile.c_str());
  BackupRelay().Run(kProbeInterval);
}

}  // namespace zr4
