// The process's one listening socket. The event waits accept its connections.
#pragma once

#include <netinet/in.h>

#include "lib/ipc/handles.h"

namespace zr4 {

inline constexpr int kIpcNotListening = 65535;
inline constexpr int kIpcAnyPort = 0;

/// Listens on the port. kIpcAnyPort takes the first free one of the configured range, or without a
/// range one that the system chooses.
int IpcAcceptConnections(int port);
int IpcCancelAccept();

/// The port, or kIpcNotListening.
int IpcGetListenPort();
int IpcGetListenSocket();

/// accept(2), restarted after a signal where the process asks for that.
int IpcAccept(int socket, sockaddr_in& address, socklen_t& length);

/// Accepts a waiting connection and gives its handle, which has IPC_CONNECT_EVENT.
int IpcAcceptAsyncCallBack();

}  // namespace zr4
