// Sends and receives on the session manager's connection that outlive a break in it, if the session
// has a reconnect address (dacmn_context.h). Without one they are the transport's own calls.
//
// A new connection takes the handle of the old one. After a failed reconnection the handle is
// closed, DaConIpcHandle is kIpcNoHandle, and the reconnect port is 0. Nothing is reported here.
#pragma once

#include <chrono>

#include "lib/ipc/handles.h"
#include "lib/ipc/packets.h"

namespace zr4 {

inline constexpr int kRcReconnected = -2;  ///< Nothing was received; go on waiting.
inline constexpr int kRcReconnectFailed = -3;

/// Tries to connect every 10 seconds, for ZR4RECONNECT_RETRY seconds or else the default. The new
/// handle, or kIpcNoHandle. The backup relay uses it for the media agent, too. With a handle `into`
/// the connection takes that handle's entry, whose old descriptor is closed at the first try; the
/// handle then stays in use even when no try succeeds.
int ConnectAgain(const char* host, int port, std::chrono::seconds default_retry_time,
                 int into = kIpcNoHandle);

/// Replaces the connection, which must be DaConIpcHandle. 1 or -1.
int Reconnect(int handle);

/// These send again, or receive again, on the new connection.
int RcIpcSendData(int handle, IpcPayload payload);
int RcIpcSendMsg(int handle, const StrMsg& message);
int RcIpcReceiveMsg(int handle, StrMsg& message);

/// Gives kRcReconnected instead.
int RcIpcReceiveData(int handle, IpcStore store);

}  // namespace zr4
