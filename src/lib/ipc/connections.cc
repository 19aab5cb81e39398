/*
 * Creates TCP connections, takes over descriptors that are already open, and tests whether a
 * socket has a peer. A connect resolves the host and walks through its addresses with a fresh
 * socket for each try; the outcome of a try decides whether the same address, the next one or none
 * follows. Progress is kept in the handle's entry, because the wait for an interrupted connect
 * finds its socket there. A new handle and one being reconnected share this path and differ on
 * failure: the first is released, the second stays in use without a socket.
 */
#include "lib/ipc/connections.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/str_msg.h"
#include "lib/ipc/addresses.h"
#include "lib/ipc/event_wait.h"
#include "lib/ipc/instance.h"
#include "lib/ipc/locality.h"
#include "lib/ipc/resolver.h"
#include "lib/ipc/signals.h"
#include "lib/ipc/socket_options.h"
#include "lib/ipc/trace_levels.h"

namespace zr4 {
namespace {

// The wait within one interrupted try; with three tries an address gets up to 180 seconds.
constexpr std::chrono::seconds kInterruptedConnectWait{60};
/// Together they outlast the system's own patience with an address that does not answer.
constexpr int kInterruptedConnectTries = 3;

// Picks the loopback address for this machine and asks the resolver about other hosts. An answer
// of -1 is final, but when only our own name is unknown the host may still resolve, so that case
// goes on.
const hostent* ResolvePeer(const char* host, Where caller = {}) {
  const int local = IpcIPIsLocal(host);
  if (local == -1) {
    DbgTrace(dbg::kIpcDetail, "[%s] IpcIPIsLocal() failed authoritatively.", caller.function);
    return nullptr;
  }
  if (local == kIpcOwnNameUnknown) {
    // The trouble with our own name must not stay behind as an error of this connect. The host is
    // noted anew after the clearing.
    ErhClearErrorM();
    ErhSetErrorInfo(host);
  }
  return IpcGetHostByName(local == 1 ? kIpcLoopback : host);
}

// Tells ConnectToAny what to do next: stop with success, go on to the next address, repeat this
// one, or give up altogether, since a lack of sockets would hit the other addresses as well.
enum class Attempt { kConnected, kRefused, kInterrupted, kNoSocket };

/// Unless it is connected, the entry is left with a closed socket, and errno with the reason.
Attempt TryAddress(int handle, const char* host, in_addr_t address, int port, Where caller) {
  IpcEntry& entry = *IpcGetEntry(handle);
  entry.connectionIP = IpcDottedQuad(address).view();
  DbgTrace(dbg::kIpcDetail, "[%s] In connect loop for %s", caller.function, entry.connectionIP);

  // Closes the socket on the returns below unless it is released. The entry holds only the bare
  // number, which is therefore stale after a failed try.
  Descriptor socket(IpcNewSocket(caller));
  if (!socket) return Attempt::kNoSocket;
  // Has to come before the connect, as IpcWaitForConnect looks the socket up through the handle.
  entry.UseSocket(socket.get());
  entry.peerAddress = IpcSocketAddress(address, port);

  if (connect(socket.get(), AsSockaddr(entry.peerAddress), sizeof entry.peerAddress) != 0) {
    if (!IpcShouldRestart()) {
      DbgTrace(dbg::kIpcFailure, "[%s] connect(%d, %u(\"%s\"->%s), %u(%u)) failed (errno=%d)",
               caller.function, socket.get(), address, host, entry.connectionIP,
               entry.peerAddress.sin_port, port, errno);
      return Attempt::kRefused;
    }
    DbgTrace(dbg::kIpcDetail, "[%s] EINTR caught, going to IpcWaitForConnect()", caller.function);
    // An interrupted connect carries on in the kernel, and a second connect on the same socket
    // would fail with EALREADY, so its end is awaited instead. A failed wait of either kind counts
    // as interrupted and leads to a new try with a new socket.
    if (IpcWaitForConnect(handle, kInterruptedConnectWait) != 0) return Attempt::kInterrupted;
  }
  socket.release();
  return Attempt::kConnected;
}

int ConnectToAny(int handle, const char* host, const IpcAddressList& addresses, int port,
                 Where caller = {}) {
  for (const in_addr_t address : addresses) {
    // Starts as interrupted so that the loop runs at least once. A refusal ends it after that try.
    Attempt attempt = Attempt::kInterrupted;
    for (int tries = 0; attempt == Attempt::kInterrupted && tries < kInterruptedConnectTries;
         ++tries) {
      attempt = TryAddress(handle, host, address, port, caller);
    }
    if (attempt == Attempt::kConnected) return 0;
    // IpcNewSocket has already marked the error, so none is added.
    if (attempt == Attempt::kNoSocket) return -1;
  }
  DbgTrace(dbg::kIpcDetail, "[%s] Connect failed\n", caller.function);
  // The cause given is that of the last address tried; earlier refusals show only in the trace.
  return ErhFail(err::kIpcConnect, errno, ErhLevel::kCritical, caller);
}

/// 0 for a socket whose connect has succeeded, else -1 with errno.
int ConnectOutcome(int socket, Where caller = {}) {
  int pending = 0;
  socklen_t length = sizeof pending;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &length) != 0) {
    DbgTrace(dbg::kIpcFailure, "[%s] getsockopt(%d, SOL_SOCKET, SO_ERROR) failed (errno=%d)",
             caller.function, socket, errno);
  }
  if (pending == 0) return 0;
  // Reading SO_ERROR clears it on the socket, so the reason has to be kept here for the caller.
  errno = pending;
  return -1;
}

/// Resolves and connects, into a handle of no connection. 0, or -1 with the entry's socket closed.
int ConnectInto(int handle, const char* host, int port, Where caller = {}) {
  ErhSetErrorInfo(host);
  const hostent* peer = ResolvePeer(host, caller);
  if (peer == nullptr) return ErhFailAs(err::kIpcUnknownHost, caller);
  if (ConnectToAny(handle, host, IpcAddressList(*peer), port, caller) < 0) return -1;

  DbgTrace(dbg::kIpcDetail, "[%s] CONNECTED", caller.function);
  IpcSocketPrepare(IpcGetReadSocket(handle));
  IpcHandleIsLocal(handle);
  return 0;
}

/// Leaves the entry as a new handle has it, but for a socket: one of no descriptor, so that any
/// close of the handle still works.
void RenewEntry(IpcEntry& entry) {
  Descriptor(std::exchange(entry.readSocket, -1)).Close();
  // Has to precede the fresh entry, which would overwrite the pointers before the old messages are
  // deleted.
  IpcReplaceMessages(entry, nullptr, nullptr);
  entry = IpcEntry{};
  entry.sendMessage = entry.receiveMessage = &StrMsgGetGlobal();
  entry.type = IPC_SOCKET;
}

// Both numbers have to match: a handle attached as (5, 6) is not found for (5, 5). Released
// handles can leave empty slots below the mark, hence the null check.
int FindAttached(const IpcInstance& instance, int read_descriptor, int write_descriptor) {
  for (int handle = 0; handle < instance.highWaterMark; ++handle) {
    const IpcEntry* entry = instance.IpcHandleTable[handle].get();
    if (entry != nullptr && entry->type == IPC_SOCKET && entry->readSocket == read_descriptor &&
        entry->writeSocket == write_descriptor) {
      return handle;
    }
  }
  return kIpcNoHandle;
}

bool IsSocket(int descriptor) {
  struct stat status = {};
  return fstat(descriptor, &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace

int IpcNewSocket(Where caller) {
  const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (descriptor >= 0) return descriptor;
  DbgTrace(dbg::kUnexpected, "[%s] socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) failed (errno=%d)",
           caller.function, errno);
  return ErhFail(err::kIpcSocket, errno, ErhLevel::kCritical, caller);
}

int IpcConnectToProcess(const char* host, int port, int tag) {
  host = OrEmpty(host);
  DbgTrace(dbg::kIpcCalls, "%s(%s, %d, %d)", __func__, host, port, tag);
  ErhSetErrorInfo(host);
  const int handle = IpcFindEmptyIpcHandle();
  if (handle < 0) return -1;
  // Gives the new handle back when the connect fails. Releasing is enough, because a failed try
  // has closed its own socket.
  Deferred release([handle] { IpcReleaseIpcHandle(handle); });
  if (ConnectInto(handle, host, port) < 0) return -1;
  release.Dismiss();
  return handle;
}

int IpcReconnectHandle(int handle, const char* host, int port) {
  // The connection is IpcConnectToProcess's, only into an entry that is given.
  const Where connect = InNameOf("IpcConnectToProcess");
  host = OrEmpty(host);
  DbgTraceAt(connect, dbg::kIpcCalls, "%s(%s, %d, %d)", connect.function, host, port, 0);
  IpcEntry* entry = IpcGetEntry(handle, connect);
  if (entry == nullptr) return -1;
  if (entry->type != IPC_SOCKET)
    return ErhFail(err::kIpcNotSocket, 0, ErhLevel::kCritical, connect);
  RenewEntry(*entry);
  if (ConnectInto(handle, host, port, connect) == 0) return 0;
  // A failed try leaves the number of its closed socket in the entry, and a later close would hit
  // whatever had been opened under it since. The type stays IPC_SOCKET, so another try is
  // accepted.
  entry->readSocket = entry->writeSocket = -1;
  return -1;
}

int IpcWaitForConnect(int handle, std::chrono::seconds timeout) {
  DbgTrace(dbg::kIpcDetail, "[%s] Entering (timeout: %lds, handle: %d)", __func__, timeout.count(),
           handle);
  const IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;

  pollfd watched = {entry->writeSocket, POLLOUT | POLLPRI, 0};
  int result = IpcSelectM({&watched, 1}, timeout);
  // Readiness alone does not mean success: poll also reports a socket whose connect has failed, so
  // the outcome has to be asked for.
  if (result > 0) {
    result = ConnectOutcome(watched.fd);
  } else if (result == 0) {
    // A poll that runs out of time sets no errno, yet ConnectToAny takes the cause of its failure
    // from there.
    errno = ETIMEDOUT;
    result = kIpcConnectTimedOut;
  }

  DbgTrace(dbg::kIpcDetail, "[%s] Exiting (ret=%d)", __func__, result);
  return result;
}

int IpcAttachConnection(int read_descriptor, int write_descriptor) {
  const IpcInstance* instance = IpcGetInstance();
  if (instance == nullptr) return -1;
  DbgTrace(dbg::kIpcCalls, "%s(%d, %d)", __func__, read_descriptor, write_descriptor);

  if (const int known = FindAttached(*instance, read_descriptor, write_descriptor); known >= 0) {
    DbgTrace(dbg::kUnexpected, "%s: socket already attached, reusing handle %d", __func__, known);
    return known;
  }
  // F_GETFL changes nothing and fails with EBADF on a descriptor that is not open. The check comes
  // before a handle is taken, so a failure has nothing to undo.
  if (fcntl(read_descriptor, F_GETFL) < 0 || fcntl(write_descriptor, F_GETFL) < 0) {
    DbgTrace(dbg::kUnexpected, "[%s] failed to verify sockets %d and %d (errno=%d)", __func__,
             read_descriptor, write_descriptor, errno);
    return ErhFail(err::kIpcNotOpen, errno);
  }

  const int handle = IpcFindEmptyIpcHandle();
  if (handle < 0) return -1;
  IpcEntry& entry = *IpcGetEntry(handle);
  entry.type = IPC_SOCKET;
  entry.readSocket = read_descriptor;
  entry.writeSocket = write_descriptor;
  // One descriptor that is no socket puts both directions on readv and writev, because recvmsg or
  // sendmsg would fail on it with ENOTSOCK.
  entry.trueSockets = IsSocket(read_descriptor) && IsSocket(write_descriptor);
  IpcHandleIsLocal(handle);
  IpcSocketPrepare(read_descriptor);
  if (write_descriptor != read_descriptor) IpcSocketPrepare(write_descriptor);
  return handle;
}

int IpcTestConnection(int handle) {
  const IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;
  if (entry->type != IPC_SOCKET) return ErhFail(err::kIpcNotSocket, 0, ErhLevel::kWarning);
  sockaddr_in peer = {};
  socklen_t length = sizeof peer;
  // A failing getpeername counts as no peer and gives 0; -1 is kept for a bad handle or one of
  // another type.
  return getpeername(entry->readSocket, AsSockaddr(peer), &length) == 0;
}

}  // namespace zr4
