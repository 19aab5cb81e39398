// The waits of a backup stream.
#include "da/dacmn/backup_buffers.h"
#include "da/dacmn/bda_context.h"
#include "da/dacmn/trace_levels.h"
#include "lib/ipc/connections.h"

namespace zr4 {
namespace {

constexpr std::chrono::seconds kTimeToRepeatVerdict{1};

/// Handles that one wait passes over. Nobody reads them, so they would end it again and again.
class IgnoredHandles {
 public:
  IgnoredHandles() = default;
  IgnoredHandles(const IgnoredHandles&) = delete;
  ~IgnoredHandles() {
    for (const int handle : handles_) IpcClearEntryFlag(handle, kIpcUnwatched);
  }

  void Add(int handle) {
    handles_.push_back(handle);
    IpcSetEntryFlag(handle, kIpcUnwatched);
  }

 private:
  Vector<int> handles_;
};

int AwaitEvent(BdaContext& bda, DaState state) {
  switch (state) {
    case STATE_RUN:
      DbgTrace(dbg::kEachBlock, "STATE_RUN ...: block=%d ---->wait",
               !bda.path.buffers().HasWaiting());
      break;
    case STATE_INIT:
      DbgTrace(dbg::kStream, "STATE_INIT ...");
      break;
    case STATE_STOP:
      DbgTrace(dbg::kStream, "STATE_STOP ...");
      break;
    case STATE_DISCONN:
      DbgTrace(dbg::kStream, "STATE_DISCONN ...");
      break;
    default:
      ErhAssertM("BmEventLoop", false);
  }
  const int handle = bda.path.AwaitEvent(state, bda.patience);
  if (state == STATE_RUN) DbgTrace(dbg::kEachBlock, "STATE_RUN ... ---->continue");
  return handle;
}

WaitOutcome OnManager(MediaPath& path, DaState state, IgnoredHandles& ignored) {
  const int code = path.ReceiveFromManager();
  if (code == MSG_STOP) {
    DbgTrace(dbg::kStream, "from BSM: MSG_STOP");
    return STATE_STOP;
  }
  if (code == MediaPath::kReconnected) {
    if (state != STATE_STOP && state != STATE_DISCONN) return std::nullopt;
    // The MSG_STOP that is due may be lost with the old connection, but an abort may be repeated.
    const bool speaks = IpcWaitForIpcEventOnHandle(Dacmn().smHandle, kTimeToRepeatVerdict) == 0;
    return speaks ? std::nullopt : WaitOutcome(STATE_STOP);
  }
  if (code == MediaPath::kClosed && state == STATE_STOP) {
    ignored.Add(Dacmn().smHandle);
    return std::nullopt;
  }
  return path.FailByManager(code);
}

/// After our MSG_STOP a relay answers with its own. A media agent may leave in any way but with an
/// abort, since the verdict is the session manager's.
WaitOutcome OnAgentParting(MediaPath& path) {
  const int code = path.ReceiveFromAgent();
  const bool matters =
      code == MSG_ABORT || code == MSG_MSG || code == MSG_MSGFMT || code == MSG_CON;
  if (code == MSG_STOP || (!Dacmn().netIO && !matters)) {
    path.HangUp();
    ErhClearErrorM();
  } else {
    path.OnAgent(code, STATE_DISCONN);
  }
  return std::nullopt;
}

WaitOutcome OnStranger(BdaContext& bda, int handle, IgnoredHandles& ignored) {
  DbgTrace(dbg::kStream, "%s: Unknown handle=%d, Sm=%d, Net=%d%s", "BmEventLoop", handle,
           Dacmn().smHandle, MaIpcHandle(), bda.abortSwitch ? "" : ", sleep.");
  if (bda.abortSwitch) return bda.path.FailByStranger();
  ignored.Add(handle);
  return std::nullopt;
}

WaitOutcome ServeEvent(BdaContext& bda, DaState state, IgnoredHandles& ignored) {
  MediaPath& path = bda.path;
  // A status message or a report may have found the connection beyond repair.
  if (Dacmn().smEnabled && Dacmn().smHandle == kIpcNoHandle) {
    return path.FailByManager(MediaPath::kNotReconnected);
  }

  const int handle = AwaitEvent(bda, state);
  if (handle == kIpcNoHandle) return path.OnNoEvent();
  if (handle == Dacmn().smHandle) return OnManager(path, state, ignored);
  if (handle != MaIpcHandle()) return OnStranger(bda, handle, ignored);
  if (state == STATE_DISCONN) return OnAgentParting(path);
  return path.OnAgent(path.ReceiveFromAgent(), state);
}

}  // namespace

DaState BmEventLoop(DaState state) {
  BdaContext& bda = *BdaPtd.Get();
  const InRoutineScope routine(bda.path, __func__);
  IgnoredHandles ignored;
  while (bda.path.alive()) {
    if (const WaitOutcome outcome = ServeEvent(bda, state, ignored)) return *outcome;
  }
  return STATE_ABORT;
}

bool BmAwaitVerdict() {
  MediaPath& path = BdaPtd.Get()->path;
  const DacmnContext& da = Dacmn();
  // The media agent sees the end of the connection, and we can still hear its abort.
  if (!da.netIO && IpcShutdownAndDiscard(da.maIpcHandle, kIpcShutWrite, kIpcDontWait) < 0) {
    ErhClearErrorM();
  }
  if (da.smEnabled && BmEventLoop(STATE_DISCONN) != STATE_STOP) return false;

  while (path.alive() && da.maIpcHandle != kIpcNoHandle) {
    if (IpcWaitForIpcEventOnHandle(da.maIpcHandle, da.netIO ? kIpcWaitForever : kIpcDontWait) < 0) {
      return path.OnNoEvent() == STATE_RUN;
    }
    OnAgentParting(path);
  }
  return path.alive();
}

}  // namespace zr4
