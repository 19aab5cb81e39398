// Blocking sends and receives. All that crosses a connection or a pipe pair is a packet: the length
// of the payload as a big-endian 32-bit number, then the payload.
#pragma once

#include <chrono>
#include <optional>
#include <span>

#include "lib/ipc/handles.h"

namespace zr4 {

/// What a packet is sent from, and received into: the caller's bytes, or kIpcOwnMessage.
using IpcPayload = std::optional<std::span<const char>>;
using IpcStore = std::optional<std::span<char>>;

/// Stands for the handle's send or receive message. A receive grows the message up to dynBufMax and
/// ends it with NULs, so that it is safe to parse. A caller's buffer gets the payload and no more.
inline constexpr std::nullopt_t kIpcOwnMessage = std::nullopt;

/// A time-out of a send or a receive counts only above zero, and only on a socket.
inline constexpr std::chrono::seconds kIpcNoTimeout{0};

/// The payload's length, plus 4 for a payload of up to 252 bytes; or -1.
int IpcSendData(int handle, IpcPayload payload);
int ipc_sendDataEx(int handle, IpcPayload payload, std::chrono::seconds timeout);

/// The payload's length; 0 for an empty packet and when the peer has closed, even in mid-packet;
/// or -1. After a failure the connection is out of step and should be closed.
int IpcReceiveData(int handle, IpcStore store);
int ipc_receiveDataEx(int handle, IpcStore store, std::chrono::seconds timeout);

struct IpcEntry;
/// A handle's next packet, which came in whole with an earlier one. Valid until the handle is used.
struct IpcPacketAhead {
  /// Takes it as a receive would, but leaves the receive message as it was.
  void Take() const;

  std::span<const char> payload;
  IpcEntry* entry;
};
/// Nothing, and no mark, unless a receive would take the next packet whole from what was read
/// ahead.
std::optional<IpcPacketAhead> IpcLookAhead(int handle);

/// After a receive that gave 0: whether that was a close rather than an empty packet.
bool IpcPeerHasClosed(int handle);

/// Receives into the handle's message and keeps the packet there for the next receive. A buffer
/// gets a copy; one that is too small gives -1 without a mark, and the packet is still kept.
int IpcPeekData(int handle, IpcStore store);
int ipc_peekDataEx(int handle, IpcStore store, std::chrono::seconds timeout);
/// The length of the kept packet, and a copy as above.
int ipc_getpeekeddata(int handle, IpcStore store);

}  // namespace zr4
