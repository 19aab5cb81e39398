// String messages as packets: the text with its final NUL. Results are those of packets.h and
// async_io.h.
#pragma once

#include <chrono>

#include "lib/ipc/handles.h"

namespace zr4 {

/// Sends the handle's send message, or the given one.
int IpcSendStrMsg(int handle);
int IpcSendStrMsgL(int handle, const StrMsg& message);

/// Posts the send. The message must stay unchanged until the send is complete.
int IpcSendStrMsgAsync(int handle);
int IpcSendStrMsgAsyncL(int handle, const StrMsg& message);

/// Receives the next packet, a peeked one included, into the given message.
int IpcReceiveStrMsgL(int handle, StrMsg& message);
int IpcReceiveStrMsgExL(int handle, StrMsg& message, std::chrono::seconds timeout);

}  // namespace zr4
