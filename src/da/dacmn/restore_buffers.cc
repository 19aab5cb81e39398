/*
 * Pulls blocks out of shared memory and hands out their records one at a time. RbmRead walks the
 * unread part of the current block; when that is used up, RbmPutBlock returns the buffer and
 * RbmGetBlock takes the next, waiting in RbmEventLoop if none is there. The routines share the
 * RdaContext behind RdaPtd, and its path tells through alive() whether to go on. RbmInit must come
 * first and RbmExit last; RbmReset between them forgets the position and opens the stream anew.
 */
#include "da/dacmn/restore_buffers.h"

#include <algorithm>

#include "da/dacmn/dacmn_messages.h"
#include "da/dacmn/rda_context.h"
#include "da/dacmn/trace_levels.h"
#include "lib/zr4df/block.h"

namespace zr4 {
namespace {

// MSG_RESUME ends the wait in whatever state it arrives; any other code from the manager fails the
// path.
WaitOutcome OnManager(MediaPath& path) {
  const int code = path.ReceiveFromManager();
  if (code != MSG_RESUME) return path.FailByManager(code);
  DbgTrace(dbg::kStream, "from RSM: MSG_RESUME");
  return STATE_RESUME;
}

// The path handles each message first, and its outcome stands except for a MSG_LISTEN outside
// STATE_INIT and STATE_DISCONN, the two waits for a geometry. During STATE_STOP that message ends
// the wait; in any other state it is a failure.
WaitOutcome OnAgent(MediaPath& path, DaState state) {
  const int code = path.ReceiveFromAgent();
  const WaitOutcome outcome = path.OnAgent(code, state);
  if (code != MSG_LISTEN || state == STATE_INIT || state == STATE_DISCONN) return outcome;
  if (state == STATE_STOP) return STATE_STOP;
  DbgTrace(dbg::kStream, "Unexpected MSG_LISTEN while in state %d", state);
  return path.Fail(ErhLevel::kCritical, msg::kAgentUnexpected);
}

int AwaitEvent(RdaContext& rda, DaState state) {
  ErhAssertM("RbmEventLoop", state != STATE_ABORT);
  if (state == STATE_RUN) {
    DbgTrace(dbg::kEachBlock, "STATE_RUN ...: about to block(%d)",
             !rda.path.buffers().HasWaiting());
  } else {
    DbgTrace(dbg::kEachBlock, "STATE_%d wait...", rda.lastState);
  }
  const int handle = rda.path.AwaitEvent(state);
  DbgTrace(dbg::kEachBlock, "%s", state == STATE_RUN ? "EVENT!!!" : "Received event.");
  return handle;
}

WaitOutcome ServeEvent(RdaContext& rda, DaState state) {
  MediaPath& path = rda.path;
  const int handle = AwaitEvent(rda, state);
  // This test must come first: MaIpcHandle() has the same value when there is no connection, and a
  // wait without an event would then pass for a message from the agent.
  if (handle == kIpcNoHandle) return path.OnNoEvent();
  if (handle == Dacmn().smHandle) return OnManager(path);
  if (handle == MaIpcHandle()) return OnAgent(path, state);
  DbgTrace(dbg::kStream, "Unknown: handle=%d, Sm=%d, Net=%d", handle, Dacmn().smHandle,
           MaIpcHandle());
  return path.FailByStranger();
}

/// Waits for the geometry or for a block. Anything else in its place ends the read.
bool AwaitAgent(RdaContext& rda, DaState state, const char* function) {
  // Only this wait is recorded for RdaState; those for a stop or a reset call RbmEventLoop
  // directly and leave lastState alone.
  rda.lastState = RbmEventLoop(state);
  if (rda.lastState == STATE_RUN) return true;
  if (rda.lastState == STATE_ABORT) {
    DbgTrace(dbg::kStream, "Got STATE_ABORT from RbmEventLoop in %s", function);
  }
  rda.path.FailOutOfTurn();
  return false;
}

/// A block that the medium holds twice is taken too, with nothing to read in it.
bool RbmGetBlock(RdaContext& rda) {
  // A buffer still held here would have its id overwritten and would never be given back, so
  // RbmPutBlock has to come first.
  ErhAssertM(__func__, !rda.bufID);
  int id = 0;
  // Take is tried before each wait, so a block that is already waiting costs no event.
  while (!rda.path.buffers().Take(id)) {
    if (!AwaitAgent(rda, STATE_RUN, __func__)) return false;
  }
  rda.bufID = id;
  const std::span block = rda.path.Block(id);
  DbgTrace(dbg::kEachBlock, "RbmGetBlock: shmemBasePtr = 0x%p", rda.path.layout().base);
  DbgPlain(dbg::kEachBlock, "bufID = %d, block = %p, size = %zu", id, block.data(), block.size());

  // The verdict needs no test here. A usable block fills unread, a doubled one leaves it empty so
  // that RbmRead returns the buffer and asks for another, and a rejected one shows in alive().
  RbmCheckDAblk(rda, block);
  return rda.path.alive();
}

/// Gives the current block back, if there is one.
bool RbmPutBlock(RdaContext& rda) {
  // The id is cleared before anything is sent, so a failed notice cannot lead to the same buffer
  // being given back twice.
  const std::optional<int> id = std::exchange(rda.bufID, std::nullopt);
  if (!id) return true;
  DbgTrace(dbg::kEachBlock, "RbmPutBlock: bufID = %d ", *id);
  // The span points into the buffer, which the agent may refill once it has the notice.
  rda.unread = {};
  rda.path.buffers().HandOver(*id);
  return rda.path.SendNotice(*id);
}

/// A relay sends its own MSG_OPEN.
bool StartReading(RdaContext& rda) {
  MediaPath& path = rda.path;
  if (!path.Attach()) return false;
  // A failed send does not return at once; alive() in the next line stops the read.
  if (!Dacmn().netIO && !path.Send(MSG_OPEN, Dacmn().daID)) path.FailSend();
  return path.alive() && RbmGetBlock(rda);
}

// Zero as the expected number lets the first block and record of the new stream carry any sequence
// number. The held buffer is dropped without a notice, as its id belongs to the segment being
// left.
void ForgetPosition(RdaContext& rda) {
  rda.bufID.reset();
  rda.unread = {};
  rda.blockSeqNo = rda.recSeqNo = 0;
}

bool OpenStream(RdaContext& rda, const DaPathParams& params) {
  MediaPath& path = rda.path;
  if (!path.Connect(params.relay)) return false;
  // With netIO the geometry comes in a message, so it must be awaited and adopted before
  // StartReading can attach.
  if (Dacmn().netIO && !(AwaitAgent(rda, STATE_INIT, "RbmInit") && path.AdoptRelayLayout())) {
    return false;
  }
  return StartReading(rda);
}

void SendStop(MediaPath& path) {
  DbgTrace(dbg::kStream, "%s :  MSG_STOP send to RMA-NET\n", "RbmExit");
  if (!path.Send(MSG_STOP)) {
    // A failed stop is only traced, since RbmExit closes the path next in any case.
    DbgTrace(dbg::kStream, "%s: IpcSendData(MSG_STOP) to maIpcHandle failed.", "RbmExit");
  } else if (Dacmn().netIO && RbmEventLoop(STATE_STOP) != STATE_STOP) {
    DbgTrace(dbg::kStream, "%s: RbmEventLoop returned value != STATE_STOP.", "RbmExit");
  }
}

void SendAbort(MediaPath& path) {
  DbgTrace(dbg::kStream, "RbmExit : MSG_ABORT send to RDA-NET and Exit immediately !\n");
  if (!path.Send(MSG_ABORT)) {
    DbgTrace(dbg::kStream, "%s: IpcSendData(MSG_ABORT) to maIpcHandle failed.", "RbmExit");
  }
}

// Messages from the agent are still served during this wait, and a MSG_LISTEN among them fails the
// path.
bool AskManagerToReset(MediaPath& path) {
  StrMsg request;
  StrMsgMakeL(request, MSG_RESET);
  const int sent = IpcSendStrMsgL(Dacmn().smHandle, request);
  DbgTrace(dbg::kStream, "RSM IPC RESET: %d \n", sent);
  if (sent < 0) {
    path.FailByManager(MediaPath::kClosed);
  } else if (RbmEventLoop(STATE_RESET) != STATE_RESUME) {
    path.FailOutOfTurn();
  }
  return path.alive();
}

/// Whether the handle has the message through which everything is sent on it.
bool CanSend(const char* routine, Format<const char*> complaint) {
  if (IpcGetStrMsg(MaIpcHandle()) != nullptr) return true;
  DbgTrace(dbg::kStream, complaint, routine);
  ErhClearErrorM();
  return false;
}

// The order matters: close the old stream, get the manager's consent if there is one, open again,
// and only then wait for the new geometry, which StartReading needs to attach.
bool Reopen(RdaContext& rda) {
  MediaPath& path = rda.path;
  if (!CanSend("RbmReset", "%s: strMsg == NULL")) return false;
  const bool closed = path.Send(MSG_CLOSE);
  DbgTrace(dbg::kStream, " IPC CLOSE : %d \n", closed);
  if (!closed) path.FailSend();
  if (!path.alive() || (Dacmn().smEnabled && !AskManagerToReset(path))) return false;

  if (!path.Send(MSG_OPEN)) path.FailSend();
  if (!AwaitAgent(rda, STATE_DISCONN, "RbmReset") || !path.AdoptRelayLayout()) return false;
  DbgTrace(dbg::kStream, " STATE RUN \n");
  DbgTrace(dbg::kStream, "RBM_GETBLOCK  \n");
  return StartReading(rda);
}

}  // namespace

bool RbmInit(const DaPathParams& params) {
  const TracedCall traced;
  RdaContext& rda = *RdaPtd.Get();
  rda = {};
  rda.path.Begin(Direction::kRestore, params);
  const InRoutineScope routine(rda.path, __func__);
  if (OpenStream(rda, params)) return true;
  rda.path.End();
  return false;
}

RbmRecord RbmRead() {
  RdaContext& rda = *RdaPtd.Get();
  const InRoutineScope routine(rda.path, __func__);
  RbmRecord record;
  while (rda.path.alive()) {
    // Empty at the end of a block, after a doubled block, and after the rest of a block was given
    // up.
    if (rda.unread.empty()) {
      if (RbmPutBlock(rda)) {
        // A failure here is seen by the loop condition.
        RbmGetBlock(rda);
      } else {
        rda.path.FailSend();
      }
    } else if (RbmCheckDArec(rda) == Soundness::kUsable) {
      // The place is noted before unread moves on, or it would point to the following record.
      record = {.at = &RecordAt(rda.unread), .checked = &rda.checked};
      // The last record of a block whose size is no multiple of 8 lacks its padding.
      const std::size_t taken = AlignedForRecord(record.header().length);
      // A last record of 100 bytes takes 104 with its padding; if only 100 are left, the smaller
      // number keeps subspan within its bounds.
      rda.unread = rda.unread.subspan(std::min(taken, rda.unread.size()));
      return record;
    } else {
      // A doubled record costs the rest of its block, and the loop goes on with the next one.
      // After a failure the loop ends.
      rda.unread = {};
    }
  }
  return {};
}

NoticeBatch RbmBatchNotices() { return NoticeBatch(RdaPtd.Get()->path); }

void RbmExit(bool abort) {
  const TracedCall traced;
  if (MaIpcHandle() == kIpcNoHandle) {
    DbgTrace(dbg::kStream, "%s: maIpcHandle is -1.", __func__);
    return;
  }
  RdaContext& rda = *RdaPtd.Get();
  const InRoutineScope routine(rda.path, __func__);
  // The acknowledgement below needs only the buffer's id, so the memory can go first. Nothing may
  // look into unread from here on.
  rda.path.Detach();
  // Without a message nothing can be said to the peer, but the stream is closed all the same.
  if (CanSend(__func__,
              "%s: Could not get StrMsg from maIpcHandle (probably cannot send async).")) {
    if (rda.bufID) DbgTrace(dbg::kStream, "%s: Sending the ack for the last buffer.", __func__);
    const bool acknowledged = RbmPutBlock(rda);
    if (!acknowledged) DbgTrace(dbg::kStream, "%s: Failed to send the last ack.", __func__);
    // An acknowledgement that could not be sent turns an orderly stop into an abort.
    if (abort || !acknowledged) {
      SendAbort(rda.path);
    } else {
      SendStop(rda.path);
    }
  }

  DbgTrace(dbg::kStream, "%s",
           Dacmn().netIO ? "RbmExit:  --> Close RDA-NET connection ( ZR4_ShutdownRDANetIO ) !\n"
                         : "RbmExit : --> Close RDA-NET connection  !\n");
  rda.path.End();
  rda.checked = {};
  DbgTrace(dbg::kStream, "RbmExit : --> EXIT  !\n");
}

bool RbmReset() {
  const TracedCall traced;
  RdaContext& rda = *RdaPtd.Get();
  const InRoutineScope routine(rda.path, __func__);
  DbgTrace(dbg::kStream, "RESET !!! \n");
  // Done before Detach, because unread points into the memory that is about to go.
  ForgetPosition(rda);
  if (rda.path.alive() && rda.path.Detach() && Reopen(rda)) return true;
  rda.path.Abandon();
  return false;
}

DaState RbmEventLoop(DaState state) {
  RdaContext& rda = *RdaPtd.Get();
  const InRoutineScope routine(rda.path, __func__);
  while (rda.path.alive()) {
    // No outcome means that the event was served but the wait goes on.
    if (const WaitOutcome outcome = ServeEvent(rda, state)) return *outcome;
  }
  return STATE_ABORT;
}

DaState RdaState() { return RdaPtd.Get()->lastState; }

}  // namespace zr4
