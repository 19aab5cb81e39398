#include "lib/ipc/async_io.h"

#include "lib/cmn/diag/error.h"
#include "lib/cmn/process/pause.h"
#include "lib/cmn/text/str_msg.h"
#include "lib/ipc/byte_stream.h"
#include "lib/ipc/event_wait.h"
#include "lib/ipc/instance.h"
#include "lib/ipc/listener.h"
#include "lib/ipc/packet_format.h"
#include "lib/ipc/signals.h"
#include "lib/ipc/trace_levels.h"
#include "lib/ipc/watch_set.h"

namespace zr4 {
namespace {

int idle_receive_reports_left = 10;

int EndReceive(int handle, IpcReceive& receive, IpcEvent event) {
  receive.state = IPC_FSM_NO_RECEIVE;
  receive.watched = event != IPC_RECEIVE_EVENT;
  IpcSetEvent(handle, event);
  return handle;
}

int EndSend(int handle, IpcSend& send, IpcEvent event) {
  send.state = IPC_FSM_NO_SEND;
  IpcSetEvent(handle, event);
  return handle;
}

bool WorthRepeating() {
  if (errno != EAGAIN) return IpcShouldRestart();
  DbgTrace(dbg::kIpcDetail, "EWOULDBLOCK");
  return true;
}

int StepIdleReceive(int handle, Where step = {}) {
  // The descriptor stays readable, so without a pause the wait would spin.
  ZR4_Yield(YieldStep::k100Milliseconds);
  if (idle_receive_reports_left > 0) {
    --idle_receive_reports_left;
    DbgTrace(dbg::kUnexpected, "IPC_FSM_NO_RECEIVE");
    ErhFail(err::kIpcUnexpected, 0, ErhLevel::kCritical, step);
  }
  IpcMyInstance()->lastIncomingHandle = handle;
  return kIpcTransferGoesOn;
}

int StepReceive(int handle, IpcEntry& entry, Where step = {}) {
  IpcReceive& receive = entry.receive;
  const ssize_t count =
      IpcReadSome(entry, entry.ReadDescriptor(), receive.missing, IpcMayBlock::kNo);
  if (count == 0) return EndReceive(handle, receive, IPC_CLOSE_EVENT);
  if (count < 0) {
    if (WorthRepeating()) return kIpcTransferGoesOn;
    ErhFail(err::kIpcRead, errno, ErhLevel::kCritical, step);
    return EndReceive(handle, receive, IPC_ERROR_EVENT);
  }

  IpcMyInstance()->lastIncomingHandle = handle;
  receive.missing = receive.missing.subspan(count);
  if (receive.state == IPC_FSM_READ_DATA) {
    receive.received += static_cast<int>(count);
  } else if (receive.missing.empty()) {
    const auto room = IpcRoomForPayload(entry, receive.store, ErhLevel::kCritical, step);
    if (!room) return EndReceive(handle, receive, IPC_ERROR_EVENT);
    receive.missing = *room;
    receive.state = IPC_FSM_READ_DATA;
  }
  return receive.missing.empty() ? EndReceive(handle, receive, IPC_RECEIVE_EVENT)
                                 : kIpcTransferGoesOn;
}

int StepSend(int handle, IpcEntry& entry, Where step = {}) {
  IpcSend& send = entry.send;
  const std::size_t due = send.rest.data.size();
  const ssize_t count =
      IpcWriteSome(handle, entry, entry.WriteDescriptor(), send.rest, IpcMayBlock::kNo);
  if (count < 0 && WorthRepeating()) return kIpcTransferGoesOn;
  if (count <= 0) {
    const bool closed = count == 0 || errno == EPIPE;
    ErhFail(err::kIpcWrite, errno, ErhLevel::kCritical, step);
    return EndSend(handle, send, closed ? IPC_CLOSE_EVENT : IPC_ERROR_EVENT);
  }

  send.sent += static_cast<int>(due - send.rest.data.size());
  if (send.rest.header.empty()) send.state = IPC_FSM_WRITE_DATA;
  return send.rest.empty() ? EndSend(handle, send, IPC_SEND_EVENT) : kIpcTransferGoesOn;
}

/// The receive callback's own steps, on bytes that it has read already.
int StepThroughReadAhead(int handle, IpcEntry& entry) {
  int result = kIpcTransferGoesOn;
  while (entry.receive.state != IPC_FSM_NO_RECEIVE && !entry.readAhead.unread.empty()) {
    result = StepReceive(handle, entry, InNameOf("IpcReceiveAsyncCallBack"));
  }
  return result;
}

/// Steps a readable handle, and on through what that has read ahead, which needs no further wait.
int ReceiveWhatHasCome(int handle, IpcEntry& entry) {
  const int result = IpcReceiveAsyncCallBack(handle);
  return result == kIpcTransferGoesOn ? StepThroughReadAhead(handle, entry) : result;
}

int RunRound(IpcInstance& instance, std::chrono::seconds timeout, Where wait = {}) {
  const int mark = instance.highWaterMark;
  IpcWatchSet watched(instance);
  for (int handle = 0; handle < mark; ++handle) {
    const IpcEntry* entry = instance.IpcHandleTable[handle].get();
    if (entry == nullptr) continue;
    if (entry->receive.watched) watched.WatchForReading(handle);
    if (entry->send.state != IPC_FSM_NO_SEND) watched.WatchForWriting(handle);
  }
  watched.WatchListener();
  if (!watched.Wait(timeout, wait)) return -1;
  if (watched.HasNewConnection()) return IpcAcceptAsyncCallBack();

  const int first = instance.NextInTurn();
  int result = kIpcTransferGoesOn;
  for (int turn = 0; turn < mark && result == kIpcTransferGoesOn; ++turn) {
    const int handle = (first + turn) % mark;
    if (watched.IsReadable(handle)) {
      result = ReceiveWhatHasCome(handle, *instance.IpcHandleTable[handle]);
    } else if (watched.IsWritable(handle)) {
      result = IpcSendAsyncCallBack(handle);
    }
  }
  return result;
}

}  // namespace

int IpcReceiveAsync(int handle, IpcStore store) {
  IpcEntry* entry = IpcGetEntryToReceive(handle);
  if (entry == nullptr) return -1;
  if (store && store->empty()) return ErhFail(err::kIpcPacketSize);

  IpcReceive& receive = entry->receive;
  receive.state = IPC_FSM_READ_HEADER;
  receive.watched = true;
  receive.received = 0;
  receive.missing = receive.header;
  receive.store = store;
  return 0;
}

int IpcSendAsync(int handle, IpcPayload payload) {
  IpcEntry* entry = IpcGetEntryToSend(handle);
  if (entry == nullptr) return -1;
  const auto bytes = payload.value_or(StrMsgBytesL(*entry->sendMessage));
  if (bytes.empty()) return ErhFail(err::kIpcPacketSize);
  const auto packet = IpcFramePacket(handle, *entry, bytes);
  if (!packet) return ErhFail(err::kIpcPacketSize);

  IpcSend& send = entry->send;
  send.state = packet->header.empty() ? IPC_FSM_WRITE_DATA : IPC_FSM_WRITE_HEADER;
  send.sent = 0;
  send.rest = *packet;
  return 0;
}

int IpcCanReceiveAsync(int handle) {
  const IpcEntry* entry = IpcGetEntry(handle);
  return entry != nullptr ? entry->receive.state == IPC_FSM_NO_RECEIVE : -1;
}

int IpcCanSendAsync(int handle) {
  const IpcEntry* entry = IpcGetEntry(handle);
  return entry != nullptr ? entry->send.state == IPC_FSM_NO_SEND : -1;
}

int IpcReceiveAsyncCallBack(int handle) {
  IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;
  switch (entry->receive.state) {
    case IPC_FSM_NO_RECEIVE:
      return StepIdleReceive(handle);
    case IPC_FSM_READ_HEADER:
    case IPC_FSM_READ_DATA:
      return StepReceive(handle, *entry);
  }
  DbgTrace(dbg::kUnexpected, "EIPCINVFSMREADSTATE");
  ErhFail(err::kIpcReceiveState);
  return kIpcTransferGoesOn;
}

int IpcSendAsyncCallBack(int handle) {
  IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;
  switch (entry->send.state) {
    case IPC_FSM_NO_SEND:
      DbgTrace(dbg::kUnexpected, "IPC_FSM_NO_SEND");
      ErhFail(err::kIpcUnexpected);
      return kIpcTransferGoesOn;
    case IPC_FSM_WRITE_HEADER:
    case IPC_FSM_WRITE_DATA:
      return StepSend(handle, *entry);
  }
  return ErhFail(err::kIpcSendState);
}

int IpcWaitForAsyncIpcEvent(std::chrono::seconds timeout) {
  IpcInstance* instance = IpcGetInstance();
  if (instance == nullptr) return -1;
  int result = kIpcTransferGoesOn;
  while (result == kIpcTransferGoesOn) result = RunRound(*instance, timeout);
  return result;
}

int IpcTakeAsyncIpcEvent() {
  IpcInstance* instance = IpcGetInstance();
  if (instance == nullptr) return -1;
  int result = kIpcTransferGoesOn;
  for (int handle = 0; handle < instance->highWaterMark && result == kIpcTransferGoesOn; ++handle) {
    if (const auto& entry = instance->IpcHandleTable[handle]) {
      result = StepThroughReadAhead(handle, *entry);
    }
  }
  return result;
}

int IpcFlushAsyncHandle(int handle, std::chrono::seconds timeout) {
  int idle = 0;
  while ((idle = IpcCanSendAsync(handle)) == 0) {
    if (IpcWaitForIpcEventOnHandleEx(handle, timeout, kIpcWritable) < 0) {
      return IpcGetLastIpcEvent() == IPC_TIMEOUT_EVENT ? 0 : -1;
    }
    if (IpcSendAsyncCallBack(handle) == -1) return -1;
  }
  return idle;
}

int IpcGetReceivePacketSize(int handle) {
  const IpcEntry* entry = IpcGetEntry(handle);
  return entry != nullptr ? entry->receive.received : -1;
}

int IpcGetReadPacketSize(int handle) { return IpcGetReceivePacketSize(handle); }

int IpcGetSendPacketSize(int handle) {
  const IpcEntry* entry = IpcGetEntry(handle);
  return entry != nullptr ? entry->send.sent : -1;
}

int IpcGetWritePacketSize(int handle) { return IpcGetSendPacketSize(handle); }

}  // namespace zr4
