// Waiting until a handle is ready. A wait that gives -1 has left IPC_TIMEOUT_EVENT, which marks no
// error, or IPC_ERROR_EVENT for IpcGetLastIpcEvent.
#pragma once

#include <poll.h>

#include <chrono>
#include <span>

#include "lib/cmn/base/where.h"
#include "lib/ipc/handles.h"

namespace zr4 {

/// Time-outs of the waits. Any negative one is without limit.
inline constexpr std::chrono::seconds kIpcWaitForever{-1};
inline constexpr std::chrono::seconds kIpcDontWait{0};

enum IpcWaitMode : int {
  kIpcReadable = 1,
  kIpcWritable = 2,
  kIpcReadableOrWritable = 3,
};

/// The handle of a peeked packet, else of a new connection, else the next in turn that has
/// something to read. Passes over handles flagged kIpcUnwatched.
int IpcWaitForIpcEvent(std::chrono::seconds timeout);

/// 0 when the handle is readable, or ready as the mode asks. A peeked packet does not count.
int IpcWaitForIpcEventOnHandle(int handle, std::chrono::seconds timeout);
int IpcWaitForIpcEventOnHandleEx(int handle, std::chrono::seconds timeout, IpcWaitMode mode);

/// Whether bytes of the handle's next packet have come in with an earlier one, so that there is no
/// need to wait. They are never more than a short packet's worth.
bool IpcHasReadAhead(int handle);

/// The number of ready descriptors, or -1 with errno: EBADF when one is not open. Where the process
/// asks for restarts, a signal neither ends the wait nor lengthens it.
int IpcSelectM(std::span<pollfd> descriptors, std::chrono::seconds timeout, Where caller = {});

}  // namespace zr4
