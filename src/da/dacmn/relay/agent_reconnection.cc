#include "da/dacmn/relay/agent_reconnection.h"

#include <utility>

#include "da/dacmn/dacmn_context.h"
#include "da/dacmn/reconnection.h"
#include "da/dacmn/relay/relay_exit.h"
#include "da/dacmn/relay/relay_trace.h"
#include "da/dacmn/shm_layout.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/event_wait.h"
#include "lib/ipc/string_messages.h"

namespace zr4 {
namespace {

using std::chrono::seconds;

constexpr seconds kDefaultRetryTime{600};
constexpr seconds kAnswerTime{600};

struct Counts {
  int blocks = 0;
  int acks = 0;
};

/// The code of the message, after WaitForMessage has given 1 or 0.
int CodeReceived(int handle, int waited) {
  return waited == 1 ? StrParseStartL(*IpcGetReceiveStrMsg(handle)) : -1;
}

bool ReceiveGeometry(int handle, DaShmLayout& layout) {
  const int waited = WaitForMessage(handle, kIpcOwnMessage, kAnswerTime);
  if (waited < 0) return false;
  if (const int code = CodeReceived(handle, waited); code != MSG_LISTEN) {
    DbgTrace(dbg::kReconnection, "Reconnect: Unexpected msg #%d. Should be MSG_LISTEN!\n", code);
    return false;
  }
  if (!ReadAgentLayout(*IpcGetReceiveStrMsg(handle), layout)) return false;
  TraceBackupGeometry(layout);
  return layout.bufNum >= 1 && layout.bufNum <= kBackupRingSlots;
}

/// Gives a result of ReconnectDAMA.
int AskForCounts(int handle, Counts& counts) {
  StrMsgMakeL(*IpcGetStrMsg(handle), MSG_DAMA_RECONNECT, Dacmn().daID);
  if (IpcSendStrMsg(handle) < 0) return kReconnectAgain;

  const int waited = WaitForMessage(handle, kIpcOwnMessage, kAnswerTime);
  if (waited < 0) return kReconnectAgain;
  if (const int code = CodeReceived(handle, waited); code != MSG_MA_BUFFER_STATE) {
    DbgTrace(dbg::kReconnection, "Reconnect: Unexpected msg #%d. Should be MSG_MA_BUFFER_STATE\n",
             code);
    return kReconnectGaveUp;
  }
  const int read = StrParseNNextL(*IpcGetReceiveStrMsg(handle), counts.blocks, counts.acks);
  return read == 0 ? kReconnected : kReconnectGaveUp;
}

/// Only a buffer that has not gone back to the library still holds its block.
bool ResendLostBlocks(BuffersUnderWay& state, int count) {
  BackupIDQueue& queue = state.dataQueue;
  NetRewData(queue, count);
  for (int slot = queue.idTail; count > 0; --count, slot = BackupIDQueue::After(slot)) {
    const int id = queue.idBuffer[slot];
    if (id == kNoBufferId || !state.unacked[id]) return false;
    state.unacked.reset(id);
  }
  // The agent cannot have a block that we never finished sending.
  const int half_sent = std::exchange(state.halfSent, kNoBufferId);
  return half_sent == kNoBufferId || !state.unacked[half_sent];
}

/// Only a block that the agent has counted can have been acknowledged.
bool MakeUpLostAcks(BuffersUnderWay& state, int count, int buffers) {
  BackupIDQueue& queue = state.ackQueue;
  int slot = queue.idHead;
  NetFwdAck(queue, count, buffers);
  for (; count > 0; --count, slot = BackupIDQueue::After(slot)) {
    const int id = queue.idBuffer[slot];
    if (id == kNoBufferId || !state.AwaitsAck(id)) return false;
    state.unacked.reset(id);
  }
  return true;
}

bool Resynchronise(BuffersUnderWay& state, Counts ours, Counts agents, int buffers) {
  const int period = 2 * buffers;
  const auto in_period = [&](int count) { return count >= 0 && count < period; };
  if (!in_period(agents.blocks) || !in_period(agents.acks)) return false;

  const auto lead = [&](int of, int over) { return (of < over ? of + period : of) - over; };
  const int lost_blocks = lead(ours.blocks, agents.blocks);
  const int lost_acks = lead(agents.acks, ours.acks);
  DbgTrace(dbg::kReconnection,
           "Reconnect: blocks %d here, %d there, %d lost; ACKs %d here, %d there, %d lost\n",
           ours.blocks, agents.blocks, lost_blocks, ours.acks, agents.acks, lost_acks);
  if (lost_blocks > buffers || lost_acks < 0 || lost_acks > buffers) return false;
  return ResendLostBlocks(state, lost_blocks) && MakeUpLostAcks(state, lost_acks, buffers);
}

}  // namespace

int ReconnectDAMA(int& MAHandle, BuffersUnderWay& state, int& blockCount, int& ackCount,
                  int bufNum) {
  DbgTrace(dbg::kReconnection, "Reconnect: Closing old conection.\n");
  ErhClearErrorM();
  IpcCloseConnection(MAHandle);

  MAHandle = ConnectAgain(Dacmn().maHost.c_str(), Dacmn().maPort, kDefaultRetryTime);
  if (MAHandle == kIpcNoHandle) {
    DbgTrace(dbg::kReconnection,
             "Reconnect: Connect to process failed! Timeout interval for reconnecting elapsed!\n");
    return kReconnectGaveUp;
  }
  if (IpcSetAsyncDynBuf(MAHandle) < 0) {
    relayRoutine = __func__;
    RelayFailOnLine();
  }

  DaShmLayout layout = {.bufNum = bufNum};
  if (!ReceiveGeometry(MAHandle, layout)) return kReconnectGaveUp;
  Counts agents;
  if (const int asked = AskForCounts(MAHandle, agents); asked != kReconnected) return asked;
  if (!Resynchronise(state, {blockCount, ackCount}, agents, layout.bufNum)) {
    DbgTrace(dbg::kUnexpected, "Reconnect: the counts %d and %d do not fit the buffers under way",
             agents.blocks, agents.acks);
    return kReconnectGaveUp;
  }
  blockCount = agents.blocks;
  ackCount = agents.acks;

  DbgTrace(dbg::kReconnection, "Reconnect: Reconnected successfully!\n");
  ErhClearErrorM();
  Dacmn().netReconnected = true;
  return kReconnected;
}

int WaitForMessage(int handle, IpcStore buffer, seconds timeout) {
  if (IpcWaitForIpcEventOnHandle(handle, timeout) < 0) {
    DbgTrace(dbg::kReconnection, "%s: no message within %ld seconds", __func__, timeout.count());
    return -1;
  }
  const int length = ipc_receiveDataEx(handle, buffer, timeout);
  if (length > 0) return 1;
  DbgTrace(dbg::kReconnection, "%s: %s", __func__,
           length == 0 ? "connection closed" : "read error");
  return length;
}

int NetFwdAck(BackupIDQueue& ackQueue, int diff, int bufNum) {
  int id = ackQueue.idBuffer[BackupIDQueue::Before(ackQueue.idHead)];
  DbgTrace(dbg::kRelayBlocks, "%s: %d to create behind id %d", __func__, diff, id);
  if (diff == 0) DbgTrace(dbg::kUnexpected, "%s: All ACKs received", __func__);
  for (; diff > 0; --diff) {
    id = (id + 1) % bufNum;
    NetPutID(ackQueue, id);
    DbgTrace(dbg::kRelayBlocks, "%s: created ACK %d", __func__, id);
  }
  return 1;
}

int NetRewData(BackupIDQueue& dataQueue, int count) {
  DbgTrace(dbg::kRelayBlocks, "%s: %d to send again", __func__, count);
  if (count == 0) {
    DbgTrace(dbg::kRelayBlocks,
             "%s: next block that should be send is correct one, proceeding normally [all ACK ok]",
             __func__);
    return 1;
  }
  for (; count > 0; --count) {
    dataQueue.idTail = BackupIDQueue::Before(dataQueue.idTail);
    ++dataQueue.idSize;
    DbgTrace(dbg::kRelayBlocks, "%s: back to id %d", __func__,
             dataQueue.idBuffer[dataQueue.idTail]);
  }
  if (dataQueue.idSize < kBackupRingSlots) return 1;
  DbgTrace(dbg::kUnexpected, "%s: Buffer full", __func__);
  return -1;
}

}  // namespace zr4
