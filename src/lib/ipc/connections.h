// Opening and closing TCP connections (IPv4). No descriptor made here survives an exec.
#pragma once

#include <chrono>

#include "lib/cmn/base/where.h"
#include "lib/ipc/handles.h"

namespace zr4 {

int IpcNewSocket(Where caller = {});

/// Connects to the first address of the host that accepts; to 127.0.0.1 when the host is this
/// machine. Gives the handle. The tag is only traced.
int IpcConnectToProcess(const char* host, int port, int tag = 0);

/// Connects a socket handle anew, as IpcConnectToProcess would, and keeps its number: the old
/// descriptor is closed, and nothing of the old connection stays, not even its own messages. 0, or
/// -1 with the handle still in use, connected to nothing, for another try or a close.
int IpcReconnectHandle(int handle, const char* host, int port);

inline constexpr int kIpcConnectTimedOut = -2;
/// Awaits the end of an interrupted connect: 0, -1 with errno, or kIpcConnectTimedOut.
int IpcWaitForConnect(int handle, std::chrono::seconds timeout);

/// A socket handle for two open descriptors. The handle closes the first; a second that differs
/// from it stays the caller's.
int IpcAttachConnection(int read_descriptor, int write_descriptor);

/// 1 when the socket still has a peer, 0 when not, or -1.
int IpcTestConnection(int handle);

/// Closes a handle of any type and releases it. Removes a segment that the handle created and
/// detaches any other. A close that fails is marked, but the result is 0.
int IpcCloseConnection(int handle);

/// One of the first four, with any of the pauses; each pause lasts the time-out.
enum IpcShutdownFlag : int {
  kIpcShutNothing = 0,
  kIpcShutWrite = 1,  ///< With a time-out, what the peer still sends is read and dropped.
  kIpcShutBoth = 2,
  kIpcShutRead = 3,
  kIpcPauseAfter = 4,  ///< Not with kIpcShutWrite.
  kIpcPauseBefore = 8,
};

/// The orderly close: ends our side, and closes once the peer has ended its own or has been silent
/// for 60 seconds. ZR4SHUTDOWNFLAGS and ZR4SHUTDOWNTIMEOUT choose otherwise. A peer that is silent
/// or gone is no error.
int IpcShutdownAndCloseConnection(int handle);
int IpcShutdownAndCloseConnectionEx(int handle, int flags, std::chrono::seconds timeout);
/// The same without the close; here such a peer is a failure.
int IpcShutdownAndDiscard(int handle, int flags, std::chrono::seconds timeout);

/// Closes the socket and keeps the handle.
void IpcJustCloseSocket(int handle);
/// Makes the handle one of no type again.
int IpcFixHandleForReconnect(int handle);

}  // namespace zr4
