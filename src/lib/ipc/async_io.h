// Asynchronous packets: post at most one receive and one send on each handle, and let one wait
// drive them all. The bytes go straight from and into the caller's buffers, which must stay valid,
// and for a send unchanged, until the transfer has ended.
#pragma once

#include <chrono>

#include "lib/ipc/packets.h"

namespace zr4 {

/// Post a transfer; nothing moves yet. An empty buffer is refused.
int IpcReceiveAsync(int handle, IpcStore store);
int IpcSendAsync(int handle, IpcPayload payload);

/// 1 when no transfer in that direction is pending, 0 when one is, or -1.
int IpcCanReceiveAsync(int handle);
int IpcCanSendAsync(int handle);

/// Drives the transfers until something happens, and gives that handle; its event is
/// IPC_RECEIVE_EVENT, IPC_SEND_EVENT, IPC_CONNECT_EVENT, IPC_CLOSE_EVENT or IPC_ERROR_EVENT. Gives
/// -1 as the waits of event_wait.h do; the time-out starts again whenever a byte moves.
/// After a receive has ended in a close or an error, close the handle or post another receive.
int IpcWaitForAsyncIpcEvent(std::chrono::seconds timeout);

/// Drives the handle's pending send alone: 1 when there is none or it has ended, well or not (see
/// the handle's event); 0 when the peer took nothing for the time-out; or -1.
int IpcFlushAsyncHandle(int handle, std::chrono::seconds timeout);

inline constexpr int kIpcTransferGoesOn = -2;
/// One step on a handle that is ready: the handle when it has a new event, kIpcTransferGoesOn, or
/// -1.
int IpcReceiveAsyncCallBack(int handle);
int IpcSendAsyncCallBack(int handle);

/// As the wait, but from the bytes that were read ahead alone, and so without a system call;
/// kIpcTransferGoesOn when those end no receive.
int IpcTakeAsyncIpcEvent();

/// The payload bytes that the latest receive has stored.
int IpcGetReceivePacketSize(int handle);
int IpcGetReadPacketSize(int handle);
/// The bytes that the latest send has written, counted as IpcSendData counts them.
int IpcGetSendPacketSize(int handle);
int IpcGetWritePacketSize(int handle);

}  // namespace zr4
