// Laying a packet out and finding room for one, for blocking and asynchronous transfers alike.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "lib/cmn/diag/error.h"
#include "lib/ipc/instance.h"

namespace zr4 {

/// Lays header and payload out in the handle's packet buffer. -1 without a mark if they don't fit.
int IpcPackPacket(int handle, std::span<const char> payload);

/// Adds a packet to those that go before the next one framed. False when there is no room for it.
bool IpcHoldPacket(IpcEntry& entry, std::span<const char> payload);

/// Header and payload as they are to be written: a short packet copied into the packet buffer, a
/// long one straight from the payload. Nothing, without a mark, for 2 GiB or more: the length field
/// would hold it, but a send's result could not. The sender marks kIpcPacketSize in its own name.
std::optional<IpcOutgoing> IpcFramePacket(int handle, IpcEntry& entry,
                                          std::span<const char> payload);

/// The length in the header last received.
std::uint32_t IpcAnnouncedLength(const IpcEntry& entry);

/// Exactly the room for the announced payload. Nothing, with a mark at the given level, when it
/// does not fit the caller's buffer, or the largest message; no memory is taken for it then.
std::optional<std::span<char>> IpcRoomForPayload(IpcEntry& entry, IpcStore store, ErhLevel level,
                                                 Where caller = {});

/// Copies the peeked packet into a buffer that can hold it. -1 when the receive message has since
/// been given a smaller buffer, without a mark, as for a peeked packet that the buffer cannot hold.
int IpcCopyPeekedPacket(const IpcEntry& entry, std::span<char> buffer);
/// Copies it into a message as if it were received there. A failure is marked in the caller's
/// name.
int IpcCopyPeekedPacket(const IpcEntry& entry, StrMsg& message, Where caller = {});

}  // namespace zr4
