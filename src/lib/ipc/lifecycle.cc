/*
 * Starts and ends the transport in a process and sorts out what a forked child inherits. The
 * transport counts as started as long as its instance exists: IpcInit creates it, IpcExit closes
 * the handles and then releases it. The two functions for a child look through the same handle
 * table, one to spare its descriptors and one to close them.
 */
#include <array>

#include "lib/cmn/diag/ignored_errors.h"
#include "lib/cmn/os/descriptors.h"
#include "lib/cmn/process/hosting.h"
#include "lib/cmn/text/env_readers.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/handles.h"
#include "lib/ipc/instance.h"
#include "lib/ipc/shared_memory.h"
#include "lib/ipc/signals.h"
#include "lib/ipc/throttle.h"
#include "lib/ipc/trace_levels.h"

namespace zr4 {

bool IpcAtExitFlag = false;

bool IpcIsInitialized() { return IpcMyInstance() != nullptr; }

int IpcInit() {
  if (IpcIsInitialized()) return 0;
  if (IpcInstancePtd.Get() == nullptr) return -1;

  IpcSetMaxNetLoad(0.0);
  EnvReadInt("ZR4IPCNETBANDW", IpcNetBandw);
  IpcIgnoreSigPipe();
  CmnSetAtAxit(IpcAtExit);
  DbgTrace(dbg::kIpcCalls, "%s() done", __func__);
  return 0;
}

int IpcExit() {
  DbgTrace(dbg::kIpcCalls, "%s()", __func__);
  const IpcInstance* instance = IpcMyInstance();
  if (instance == nullptr) return 0;
  IpcEnableSigPipe();

  const IgnoredErrors ignored;
  // The bound is read again on each turn, since closing a handle may lower it.
  for (int handle = 0; handle < instance->highWaterMark; ++handle) {
    if (instance->IpcHandleTable[handle]) IpcCloseConnection(handle);
  }
  // Comes last, because handles are looked up through the instance.
  IpcInstancePtd.Release();
  return 0;
}

void IpcAtExit() {
  IpcAtExitFlag = true;
  IpcExit();
  IpcAtExitFlag = false;
}

void IpcKeepOnlyOwnResources() {
  // Every descriptor that a handle may hold, and the listening socket.
  constexpr std::size_t kPerHandle = 6;
  // 64 * 6 + 1 = 385 places. Unused ones are not filled in, so only the first `count` are passed
  // on.
  std::array<int, kIpcMaxHandles * kPerHandle + 1> kept;
  std::size_t count = 0;
  if (const IpcInstance* instance = IpcMyInstance()) {
    for (const Owned<IpcEntry>& entry : instance->IpcHandleTable) {
      if (!entry) continue;
      const IpcPipes& pipes = entry->pipes;
      for (const int fd :
           {entry->readSocket, entry->writeSocket, pipes.toParent.read.get(),
            pipes.toParent.write.get(), pipes.toChild.read.get(), pipes.toChild.write.get()}) {
        // May add -1 for a descriptor that is not set, and a socket twice, since UseSocket gives
        // both directions the same number.
        kept[count++] = fd;
      }
    }
    kept[count++] = instance->listenSocket.get();
  }
  CloseDescriptorsExcept({kept.data(), count});
  IpcDetachForeignShmem();
}

// The segments and the connections themselves are the parent's: only our copies go.
void IpcInstanceAtFork(void* data) {
  auto& instance = *static_cast<IpcInstance*>(data);
  for (Owned<IpcEntry>& entry : instance.IpcHandleTable) {
    if (!entry) continue;
    // Closing the child's copy leaves the parent's connection open.
    Descriptor(entry->readSocket).Close();
    // Must precede the reset: the entry holds its messages as plain pointers.
    IpcReplaceMessages(*entry, nullptr, nullptr);
    entry.reset();
  }
  instance.listenSocket.Close();
}

}  // namespace zr4
