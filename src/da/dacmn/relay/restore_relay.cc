#include "da/dacmn/relay/restore_relay.h"

#include <bitset>
#include <utility>

#include "da/dacmn/dacmn_messages.h"
#include "da/dacmn/notice_batch.h"
#include "da/dacmn/relay/agent_line.h"
#include "da/dacmn/relay/file_mode.h"
#include "da/dacmn/relay/relay_exit.h"
#include "da/dacmn/relay/relay_loop.h"
#include "da/dacmn/relay/relay_trace.h"
#include "da/dacmn/relay/report_hooks.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/ipc/async_io.h"
#include "lib/ipc/connections.h"

namespace zr4 {
namespace {

class RestoreRelay final : public RelayLoop {
 public:
  RestoreRelay() : RelayLoop(Dacmn().rdaNetAsync) { OpenStream(); }

 private:
  enum class ReceiveState { kNotice, kContents };

  void OpenStream();
  void CloseStream();

  void SendWhatIsDue() override;
  bool AwaitsCompany() const;
  bool Acknowledge();
  bool ForwardAfterAcks(const StrMsg& message);

  void OnLibraryMessage(int code, StrMsg& message) override;
  void OnBufferRead(StrMsg& message);
  void OnStop(const StrMsg& message);
  void OnClose(const StrMsg& message);
  void OnLibraryClosed() override;
  void OnLibraryError() override;

  bool OnConnectionEvent(int handle, IpcEvent event) override;
  void OnNotice();
  void OnContents();
  void OnAgentLost();

  AgentLine agent_;
  bool stream_open_ = false;
  bool remoteMode_ = false;
  RestoreIDQueue dataQueue_;               ///< Full, and not yet handed to the library.
  std::bitset<kRestoreRingSlots> unread_;  ///< From the notice until the library has read it.
  RestoreIDQueue ackQueue_;                ///< Read, and not yet acknowledged.
  int curBufId_ = kNoBufferId;
  ReceiveState recvState_ = ReceiveState::kNotice;
};

void RestoreRelay::OpenStream() {
  CloseStream();
  layout_ = agent_.Open(kRestoreRingSlots);
  TraceRestoreGeometry(layout_);
  remoteMode_ = agent_.CarriesContents("ZR4RDANET", "Forcing DA to be remote.");

  // The library is told the section, but neither of us addresses by it.
  const int section = std::exchange(layout_.section, 0);
  if (!layout_.Fits()) RelayFailOnMessage();
  library_.ProvideSegment(layout_, remoteMode_);
  DaShmLayout announced = layout_;
  announced.section = section;
  library_.Announce(announced);
  stream_open_ = true;

  if (!agent_.Post(MSG_OPEN, Dacmn().daID)) OnAgentLost();
}

// The connection goes first, since a receive may be pending into the segment.
void RestoreRelay::CloseStream() {
  if (!std::exchange(stream_open_, false)) return;
  agent_.Close();
  library_.ReleaseSegment();
  NetClrID(dataQueue_);
  NetClrID(ackQueue_);
  unread_.reset();
  recvState_ = ReceiveState::kNotice;
}

void RestoreRelay::SendWhatIsDue() {
  while (agent_.IsIdle() && !NetEmptyID(ackQueue_)) {
    if (!Acknowledge()) OnAgentLost();
  }
  if (!AwaitsCompany()) library_.Serve(dataQueue_);
  agent_.Listen();
}

/// Full buffers wait for a block that is already coming in, and wake the library once for all.
bool RestoreRelay::AwaitsCompany() const {
  return agent_.IsOpen() && recvState_ == ReceiveState::kContents &&
         dataQueue_.idSize < NoticesPerWrite(layout_);
}

bool RestoreRelay::Acknowledge() {
  const int id = NetGetID(ackQueue_);
  return NetEmptyID(ackQueue_) ? agent_.Post(MSG_DATA, Dacmn().daID, id)
                               : agent_.PostWithNext(MSG_DATA, Dacmn().daID, id);
}

bool RestoreRelay::ForwardAfterAcks(const StrMsg& message) {
  bool sound = agent_.Flush();
  while (sound && !NetEmptyID(ackQueue_)) sound = Acknowledge() && agent_.Flush();
  return sound && agent_.Forward(message);
}

void RestoreRelay::OnLibraryMessage(int code, StrMsg& message) {
  switch (code) {
    case MSG_DATA:
      return OnBufferRead(message);
    case MSG_STOP:
      return OnStop(message);
    case MSG_CLOSE:
      return OnClose(message);
    case MSG_OPEN:
      return OpenStream();
    default:
      return;
  }
}

void RestoreRelay::OnBufferRead(StrMsg& message) {
  StrParseNextL(message);  // The library's daID.
  const int id = NextBufferId(message);
  unread_.reset(id);
  NetPutID(ackQueue_, id);
}

void RestoreRelay::OnStop(const StrMsg& message) {
  DbgTrace(dbg::kRelay, "DA Handle: RDA-> NET: Receive MSG_STOP");
  if (ForwardAfterAcks(message)) {
    DbgTrace(dbg::kRelay, "%s: NET -> RMA: MSG_STOP", relayRoutine);
  } else {
    DbgTrace(dbg::kRelay, "%s: NET -> RMA: error sending MSG_STOP", relayRoutine);
  }
  agent_.Close();
  library_.AcknowledgeStop();
}

void RestoreRelay::OnClose(const StrMsg& message) {
  DbgTrace(dbg::kRelay, "DA Handle: RDA-> NET: Receive MSG_CLOSE");
  // With blocks still coming in, a plain close would be a reset, and might overtake the message.
  if (ForwardAfterAcks(message)) {
    IpcShutdownAndCloseConnection(std::exchange(agent_.MAHandle, kIpcNoHandle));
  }
  CloseStream();
}

void RestoreRelay::OnLibraryClosed() {
  DbgTrace(dbg::kRelay, "DA Handle: IPC Close Event !");
  ErhToConsole("NET close\n");
  RdaNetExit(library_.stopping() ? RelayStatus::kStopped : RelayStatus::kFailed);
}

void RestoreRelay::OnLibraryError() {
  DbgTrace(dbg::kUnexpected, "IPC_ERROR_EVENT");
  RelayLoop::OnLibraryError();
}

bool RestoreRelay::OnConnectionEvent(int handle, IpcEvent event) {
  if (handle != agent_.MAHandle) {
    DbgTrace(dbg::kUnexpected, "Wrong handle!");
    IpcCloseConnection(handle);
  } else if (event == IPC_RECEIVE_EVENT && recvState_ == ReceiveState::kNotice) {
    OnNotice();
  } else if (event == IPC_RECEIVE_EVENT) {
    OnContents();
  } else if (event == IPC_CLOSE_EVENT || event == IPC_ERROR_EVENT) {
    OnAgentLost();
  }
  agent_.Listen();
  return true;
}

void RestoreRelay::OnNotice() {
  StrMsg& message = *IpcGetReceiveStrMsg(agent_.MAHandle);
  const int code = StrParseStartL(message);
  if (code == MSG_ABORT) RelayFail(RelayStatus::kFailed, msg::kAgentAborted);
  // A mount request, say, may come before any block, and the library issues it as on a direct line.
  if (code == MSG_MSG || code == MSG_MSGFMT || code == MSG_CON) {
    NetPassOnReport(message, Dacmn().rdaNetAsync);
    return;
  }
  if (code != MSG_DATA) RelayFailOnMessage();

  curBufId_ = NextBufferId(message);
  DbgTrace(dbg::kRelayBlocks, "Got INFO from MA buf=%d", curBufId_);
  // Its contents would overwrite a block that the library has yet to read.
  if (unread_[curBufId_]) RelayFailOnMessage();
  unread_.set(curBufId_);

  if (!remoteMode_) {
    NetPutID(dataQueue_, curBufId_);
    return;
  }
  DbgTrace(dbg::kRelayBlocks, "Preparing for DATA buf=%d", curBufId_);
  recvState_ = ReceiveState::kContents;
  agent_.Listen(AsChars(layout_.Buffer(curBufId_)));
}

void RestoreRelay::OnContents() {
  DbgTrace(dbg::kRelayBlocks, "Got DATA from MA buf=%d", curBufId_);
  // The rest of the buffer would be that of an earlier block.
  if (IpcGetReceivePacketSize(agent_.MAHandle) != layout_.bufSize) RelayFailOnMessage();
  recvState_ = ReceiveState::kNotice;
  NetPutID(dataQueue_, curBufId_);
}

// After a close the relay lives on: the library answers the abort.
void RestoreRelay::OnAgentLost() {
  if (IpcGetLastIpcHandleEvent(agent_.MAHandle) == IPC_ERROR_EVENT) {
    DbgTrace(dbg::kUnexpected, "IPC_ERROR_EVENT");
    RelayFailOnLine();
  }
  agent_.Close();
  library_.Abort();
}

}  // namespace

void RNetMain() {
  relayRoutine = __func__;
  const DacmnContext& context = Dacmn();
  DbgTrace(dbg::kRelayEntry, "Entering NetMain; maPort = %d maHost = %s\n", context.maPort,
           context.maHost);
  if (InFileMode()) return RNetMainFile(context.outFile.c_str(), context.daID);
  RestoreRelay().Run();
}

}  // namespace zr4
