/*
 * Opens the listening socket and turns waiting connections into handles. IpcAcceptConnections
 * creates, binds and starts the socket in a local Descriptor and moves it into the instance as its
 * last step, so a failure on the way leaves the instance as it was. IpcAcceptAsyncCallBack later
 * takes a connection from that socket and fills in the entry of a new handle.
 */
#include "lib/ipc/listener.h"

#include <sys/socket.h>

#include <algorithm>

#include "lib/cmn/diag/error.h"
#include "lib/ipc/addresses.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/instance.h"
#include "lib/ipc/locality.h"
#include "lib/ipc/port_range.h"
#include "lib/ipc/signals.h"
#include "lib/ipc/socket_options.h"
#include "lib/ipc/trace_levels.h"

namespace zr4 {
namespace {

constexpr int kBacklog = 32;
constexpr int kHighestPort = 65535;

// Binds on all local IPv4 interfaces. On failure errno tells the caller whether the next port is
// worth a try.
bool Bind(const Descriptor& socket, int port) {
  sockaddr_in address = IpcSocketAddress(htonl(INADDR_ANY), port);
  return bind(socket.get(), AsSockaddr(address), sizeof address) == 0;
}

int FailBind(const Descriptor& socket, int port, Where caller) {
  DbgTrace(dbg::kIpcFailure, "[%s] bind(%d, &(.sin_port=%d)) failed (errno=%d)", caller.function,
           socket.get(), port, errno);
  return ErhFail(err::kIpcBind, errno, ErhLevel::kCritical, caller);
}

int BindToPort(const Descriptor& socket, int port, Where caller) {
  const int on = 1;
  // Lets a restarted server have its fixed port back while old connections still linger in
  // TIME_WAIT.
  if (setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
    DbgTrace(dbg::kIpcFailure,
             "[%s] setsockopt(%d, SOL_SOCKET, SO_REUSEADDR, &(value=1)) failed (errno=%d)",
             caller.function, socket.get(), errno);
    return ErhFail(err::kIpcSocketOption, errno, ErhLevel::kWarning, caller);
  }
  return Bind(socket, port) ? 0 : FailBind(socket, port, caller);
}

/// Tries the first port even when the last lies below it.
int BindInRange(const Descriptor& socket, int first, int last, Where caller) {
  DbgTrace(dbg::kIpcDetail, "[%s] We have to bind the socket to range between %d and %d.",
           caller.function, first, last);
  // The test compares the port just tried and then steps on. With 5000 to 5002 it tries 5000, 5001
  // and 5002, and ends as 5002 < 5002 is false. With 6000 to 5000 it tries 6000 alone. The cap
  // keeps the count from passing 65535.
  int port = first;
  do {
    if (Bind(socket, port)) return 0;
    // Only a port in use moves the search on. Another cause, such as a missing privilege, ends it
    // at once.
    if (errno != EADDRINUSE) return FailBind(socket, port, caller);
    DbgTrace(dbg::kIpcDetail, "[%s] Cannot bind port %d: already in use!", caller.function, port);
  } while (port++ < std::min(last, kHighestPort));

  DbgTrace(dbg::kUnexpected, "[%s] all ports in port range %d-%d are occupied!!", caller.function,
           first, last);
  return ErhFail(err::kIpcPortsTaken, 0, ErhLevel::kCritical, caller);
}

// A port given by the caller wins over the configured range. If there is no usable range, port 0
// goes to BindToPort and the system chooses.
int BindAsConfigured(const Descriptor& socket, int port, Where caller = {}) {
  int first = 0;
  int last = 0;
  if (port != kIpcAnyPort) {
    DbgTrace(dbg::kIpcDetail, "[%s] Fixed port (%d) overrides environment settings...",
             caller.function, port);
  } else if (IpcGetPortRange(first, last) == 1) {
    return BindInRange(socket, first, last, caller);
  }
  return BindToPort(socket, port, caller);
}

}  // namespace

int IpcAcceptConnections(int port) {
  IpcInstance* instance = IpcGetInstance();
  if (instance == nullptr) return -1;
  DbgTrace(dbg::kIpcCalls, "[%s] Port to listen to: %d", __func__, port);
  if (instance->listenSocket) return ErhFail(err::kIpcListenState, 0, ErhLevel::kMajor);

  Descriptor socket(IpcNewSocket());
  if (!socket || BindAsConfigured(socket, port) < 0) return -1;

  // The port has to be asked for, since with port 0 or a range the argument doesn't tell which one
  // was bound.
  sockaddr_in bound = {};
  socklen_t length = sizeof bound;
  if (getsockname(socket.get(), AsSockaddr(bound), &length) != 0) {
    return ErhFail(err::kIpcSocketName, errno);
  }
  if (listen(socket.get(), kBacklog) != 0) {
    DbgTrace(dbg::kIpcFailure, "[%s] listen(%d, %d)) failed (errno=%d)", __func__, socket.get(),
             kBacklog, errno);
    return ErhFail(err::kIpcListen, errno);
  }

  instance->listenPort = ntohs(bound.sin_port);
  instance->listenSocket = std::move(socket);
  DbgTrace(dbg::kIpcCalls, "%s: listening on %d", __func__, instance->listenPort);
  return 0;
}

int IpcCancelAccept() {
  IpcInstance* instance = IpcGetInstance();
  if (instance == nullptr) return -1;
  if (!instance->listenSocket) return ErhFail(err::kIpcListenState, 0, ErhLevel::kMajor);
  // Ends the listening only. Connections accepted earlier have sockets of their own and stay open.
  instance->listenSocket.Close();
  instance->listenPort = kIpcNotListening;
  return 0;
}

int IpcGetListenPort() {
  const IpcInstance* instance = IpcMyInstance();
  return instance != nullptr ? instance->listenPort : kIpcNotListening;
}

int IpcGetListenSocket() {
  const IpcInstance* instance = IpcMyInstance();
  return instance != nullptr ? instance->listenSocket.get() : -1;
}

// `length` goes in as the room in `address` and comes out as the size of the peer's address. The
// close-on-exec flag is set in the same call, so no program started in between can inherit the
// socket.
int IpcAccept(int socket, sockaddr_in& address, socklen_t& length) {
  for (;;) {
    const int accepted = accept4(socket, AsSockaddr(address), &length, SOCK_CLOEXEC);
    if (accepted >= 0 || !IpcShouldRestart()) return accepted;
  }
}

int IpcAcceptAsyncCallBack() {
  const int listening = IpcGetListenSocket();
  DbgTrace(dbg::kIpcCalls, "%s: new connection on socket %d", __func__, listening);
  // The handle is taken before the connection. With a full table the connection thus stays in the
  // system's queue instead of being accepted and then dropped.
  const int handle = IpcFindEmptyIpcHandle();
  if (handle < 0) return -1;

  IpcEntry& entry = *IpcGetEntry(handle);
  socklen_t length = sizeof entry.peerAddress;
  const int socket = IpcAccept(listening, entry.peerAddress, length);
  if (socket < 0) {
    // Kept here because the trace and the release of the handle come before the error is recorded,
    // and may change errno.
    const int cause = errno;
    DbgTrace(dbg::kUnexpected, "[%s] accept(%d, %p, &(addrlen=%d)) failed (errno=%d)", __func__,
             listening, &entry.peerAddress, length, cause);
    IpcReleaseIpcHandle(handle);
    return ErhFail(err::kIpcAccept, cause);
  }

  IpcSocketPrepare(socket);
  entry.UseSocket(socket);
  // Called for what it leaves in the entry: the locality, and the peer's address as text. It needs
  // UseSocket first, for with the type still unset the peer would be put down as remote for good.
  IpcHandleIsLocal(handle);
  IpcSetEvent(handle, IPC_CONNECT_EVENT);
  return handle;
}

}  // namespace zr4
