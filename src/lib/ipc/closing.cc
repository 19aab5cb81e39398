/*
 * Takes connections down, either at once or in an orderly way that ends our side first and reads
 * off what the peer still sends. The orderly path runs through the shutdown, an optional drain or
 * pause, the close of the socket and last the release of the handle, since the release destroys
 * the entry that holds the socket numbers. Shared memory tied to the entry is given up before the
 * socket is touched. Handles other than sockets skip the shutdown and get a plain close.
 */
#include <sys/socket.h>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/diag/ignored_errors.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/text/env_readers.h"
#include "lib/ipc/byte_stream.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/instance.h"
#include "lib/ipc/pipes.h"
#include "lib/ipc/shared_memory.h"
#include "lib/ipc/socket_options.h"
#include "lib/ipc/trace_levels.h"

namespace zr4 {
namespace {

using std::chrono::seconds;

constexpr int kDefaultShutdownSeconds = 60;
constexpr int kShutSidesMask = 3;
constexpr std::size_t kDiscardPiece = 2048;

void ReleaseSegment(int handle, const IpcShmem& segment) {
  if (!segment.present) return;
  if (segment.owner) {
    IpcFreeShmem(handle);
  } else {
    IpcDetachShmem(handle);
  }
}

/// Forgets the number too: the host may at once open something else under it.
void CloseSocket(int handle, IpcEntry& entry, Where caller = {}) {
  const int socket = std::exchange(entry.readSocket, -1);
  // A write descriptor that differs belongs to whoever attached it, so it is neither closed nor
  // forgotten here.
  if (entry.writeSocket == socket) entry.writeSocket = -1;
  // These bytes belong to the connection that ends here, and IpcReadSome would still hand them
  // out.
  entry.readAhead.unread = {};
  if (Descriptor(socket).Close() != 0) ErhFail(err::kIpcClose, errno, ErhLevel::kWarning, caller);
  DbgTrace(dbg::kIpcCalls, "Socket %d of handle %d closed.", socket, handle);
}

int ShutDown(int socket, int sides, Where caller = {}) {
  if (sides == kIpcShutNothing) return 0;
  // Covers kIpcShutBoth, the one value left besides 0, 1 and 3, as the caller has masked the sides
  // to 0..3.
  int how = SHUT_RDWR;
  if (sides == kIpcShutWrite) how = SHUT_WR;
  if (sides == kIpcShutRead) how = SHUT_RD;
  DbgTrace(dbg::kIpcDetail, "[%s] shutdown(%d, %d)", caller.function, socket, how);
  if (shutdown(socket, how) == 0) return 0;
  return ErhFail(err::kIpcShutdown, errno, ErhLevel::kWarning, caller);
}

// Reads until the peer ends its side, which gives 0, or a receive fails, which gives -1. The
// time-out starts afresh for each piece, so it bounds the peer's silence and not the total: a peer
// that sends something every 50 seconds keeps a 60 second drain going.
int DiscardToEnd(int handle, int socket, seconds timeout, Where caller = {}) {
  std::array<char, kDiscardPiece> piece;
  for (;;) {
    const int count = ipcI_receivePacket(handle, socket, piece, timeout, IpcReadMode::kPartial);
    if (count <= 0) return count;
    DbgTrace(dbg::kIpcDetail, "[%s] received %d bytes after shutdown => discarded.",
             caller.function, count);
  }
}

}  // namespace

int IpcCloseConnection(int handle) {
  IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;
  DbgTrace(dbg::kIpcCalls, "%s(%d)", __func__, handle);
  ReleaseSegment(handle, entry->shmem);

  switch (entry->type) {
    case IPC_PIPE:
      // Pipes return straight from here, so the IpcReleaseIpcHandle at the end is not run for
      // them.
      return IpcClosePipes(handle);
    case IPC_SOCKET:
      CloseSocket(handle, *entry);
      break;
    case IPC_SHMEM:
      DbgTrace(dbg::kIpcCalls, "%s Releasing handle %d of type IPC_SHMEM.\n", __func__, handle);
      break;
    case IPC_UNSET:
      DbgTrace(dbg::kUnexpected, "Releasing handle %d of unknown type.\n", handle);
      break;
  }
  return IpcReleaseIpcHandle(handle);
}

int IpcShutdownAndCloseConnection(int handle) {
  int flags = kIpcShutWrite;
  int timeout = kDefaultShutdownSeconds;
  EnvReadInt("ZR4SHUTDOWNFLAGS", flags);
  EnvReadInt("ZR4SHUTDOWNTIMEOUT", timeout);
  return IpcShutdownAndCloseConnectionEx(handle, flags, seconds(timeout));
}

int IpcShutdownAndCloseConnectionEx(int handle, int flags, seconds timeout) {
  IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;
  DbgTrace(dbg::kIpcCalls, "%s(%d, %d, %ld)", __func__, handle, flags, timeout.count());
  if (entry->type != IPC_SOCKET) return IpcCloseConnection(handle);

  ReleaseSegment(handle, entry->shmem);
  if (flags != 0 || timeout != kIpcNoTimeout) {
    // The result is dropped as well: a peer that is gone or silent must not keep the socket and
    // the handle from being given up below.
    const IgnoredErrors ignored;
    IpcShutdownAndDiscard(handle, flags, timeout);
  }
  IpcSocketSetLinger();
  CloseSocket(handle, *entry);
  return IpcReleaseIpcHandle(handle);
}

int IpcShutdownAndDiscard(int handle, int flags, seconds timeout) {
  const IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;
  DbgTrace(dbg::kIpcCalls, "%s(%d, %d, %ld)", __func__, handle, flags, timeout.count());
  if (entry->type != IPC_SOCKET) {
    DbgTrace(dbg::kIpcDetail, "[%s] Handle %d not a socket, ignored.", __func__, handle);
    return 0;
  }

  const bool timed = timeout > kIpcNoTimeout;
  if (timed && (flags & kIpcPauseBefore) != 0) {
    DbgTrace(dbg::kIpcDetail, "[%s] Entering sleep(%ld) before shutdown...", __func__,
             timeout.count());
    ClockPause(timeout);
  }

  // The low two bits pick the sides and the higher ones the pauses. Flags of 9 are 8 + 1: a pause,
  // the shutdown for writing, then the drain. Flags of 6 are 4 + 2: both sides shut, then a pause.
  const int sides = flags & kShutSidesMask;
  const int result = ShutDown(entry->readSocket, sides);
  // The drain runs even when the shutdown has failed, and its own failure outranks that result.
  // The return inside is why kIpcPauseAfter has no effect beside kIpcShutWrite.
  if (timed && sides == kIpcShutWrite) {
    return DiscardToEnd(handle, entry->readSocket, timeout) < 0 ? -1 : result;
  }
  if (timed && (flags & kIpcPauseAfter) != 0) {
    DbgTrace(dbg::kIpcDetail, "[%s] Entering sleep(%ld)...", __func__, timeout.count());
    ClockPause(timeout);
  }
  return result;
}

void IpcJustCloseSocket(int handle) {
  DbgTrace(dbg::kIpcCalls, "IpcJustCloseSocket(%d)", handle);
  // The entry stays in the table with its readSocket at -1, so the number remains taken until the
  // handle is released.
  if (IpcEntry* entry = IpcGetEntry(handle)) CloseSocket(handle, *entry);
}

int IpcFixHandleForReconnect(int handle) {
  IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;
  entry->type = IPC_UNSET;
  ++IpcMyInstance()->handlesInUse;
  return 0;
}

}  // namespace zr4
