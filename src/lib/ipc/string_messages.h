// String messages as packets: the text with its final NUL. Results are those of packets.h and
// async_io.h.
#pragma once

#include <chrono>
#include <span>

#include "lib/ipc/handles.h"

namespace zr4 {

/// Sends the handle's send message, or the given one.
int IpcSendStrMsg(int handle);
int IpcSendStrMsgL(int handle, const StrMsg& message);

/// Keeps a copy of the send message back, to leave in one write with the next packet on the handle.
/// The peer gets the same bytes, and is woken once for both. False when it cannot be kept, and so
/// is still to be sent. Neither a wait nor a close sends what is held.
bool IpcHoldStrMsg(int handle);
/// The same for a payload of the caller's, such as a message made once and sent many times.
bool IpcHoldData(int handle, std::span<const char> payload);
/// Sends what is held, when no packet is to follow; -1 on failure.
int IpcSendHeld(int handle);

/// Posts the send. The message must stay unchanged until the send is complete.
int IpcSendStrMsgAsync(int handle);
int IpcSendStrMsgAsyncL(int handle, const StrMsg& message);

/// Receives the next packet, a peeked one included, into the given message.
int IpcReceiveStrMsgL(int handle, StrMsg& message);
int IpcReceiveStrMsgExL(int handle, StrMsg& message, std::chrono::seconds timeout);

}  // namespace zr4
