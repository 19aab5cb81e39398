// The options of our sockets. None changes which bytes travel, so none can fail a connection.
#pragma once

namespace zr4 {

/// On this platform the system's defaults serve. All give 0.
inline int IpcSocketSetLinger() { return 0; }
inline int IpcSocketSetKeepAlive(int /*socket*/) { return 0; }
inline int IpcSocketFlush(int /*handle*/, bool /*on*/) { return 0; }
inline int IpcSocketMaxTCPBuffers() { return 0; }

/// Applies the options of a new connection.
void IpcSocketPrepare(int socket);

/// Sends the acknowledgement that TCP would otherwise delay for some 40 ms.
void IpcSocketAcknowledge(int socket);

}  // namespace zr4
