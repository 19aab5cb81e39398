/*
 * Frames outgoing packets and finds room for incoming ones. A packet is a four-byte length
 * followed by the payload. On the way out, IpcHoldPacket may gather short packets in the entry
 * until IpcFramePacket returns them with the one that ends the run. On the way in, the header has
 * to be in the entry before IpcRoomForPayload is asked for room, and a peeked packet is copied out
 * of the receive message later.
 */
#include "lib/ipc/packet_format.h"

#include <algorithm>
#include <bit>
#include <climits>

#include "lib/cmn/text/dyn_buf.h"
#include "lib/cmn/text/str_msg.h"
#include "lib/ipc/trace_levels.h"

namespace zr4 {
namespace {

/// Results are of type int.
constexpr std::size_t kLongestPayload = INT_MAX;

// A payload of 300 bytes gives the bytes 0, 0, 1, 44. Callers limit the size first, so the cast
// loses nothing.
IpcHeader HeaderOf(std::span<const char> payload) {
  return std::bit_cast<IpcHeader>(htonl(static_cast<std::uint32_t>(payload.size())));
}

// Doesn't check for room: IpcHoldPacket has done so, also for the header that IpcFramePacket adds.
void AppendHeld(IpcEntry& entry, std::span<const char> bytes) {
  std::ranges::copy(bytes, entry.packet.begin() + entry.heldBytes);
  entry.heldBytes += bytes.size();
}

void TraceRefusal(const IpcEntry& entry, IpcStore store, Where caller) {
  const std::uint32_t length = IpcAnnouncedLength(entry);
  // A plausible length with a caller's buffer means that the buffer is too small. Otherwise the
  // header itself is reported.
  if (store && length <= static_cast<std::uint32_t>(dynBufMax)) {
    const bool async = entry.receive.state != IPC_FSM_NO_RECEIVE;
    const auto room = static_cast<int>(store->size());
    if (async) {
      DbgTrace(dbg::kUnexpected,
               "[%s] buffer %i bytes too small to receive data %i bytes => fail with ERROR",
               caller.function, room, length);
    } else {
      DbgTrace(dbg::kUnexpected,
               "[%s] buffer (%i bytes) too small to receive data (%i bytes) => fail with ERROR",
               caller.function, room, length);
    }
    return;
  }
  DbgTrace(dbg::kUnexpected, "[%s] invalid IPC packet header (%i) => fail with ERROR",
           caller.function, length);
  // The header and no more: a payload may hold a key or a password.
  DbgPlain(dbg::kUnexpected, "Dump of the first %zu bytes:", kIpcHeaderSize);
  DbgDumpMem(dbg::kUnexpected, entry.receive.header.data(), kIpcHeaderSize);
}

}  // namespace

int IpcPackPacket(int handle, std::span<const char> payload) {
  IpcEntry* entry = IpcGetEntry(handle);
  // Leaves room for 252 bytes of payload. A longer one is refused without an error record, which
  // IpcFramePacket takes as the sign to send it uncopied.
  if (entry == nullptr || kIpcHeaderSize + payload.size() > kIpcShortPacket) return -1;
  std::ranges::copy(HeaderOf(payload), entry->packet.begin());
  std::ranges::copy(payload, entry->packet.begin() + kIpcHeaderSize);
  return 0;
}

// Three payloads of 100 bytes: the first needs 0 + 8 + 100 and leaves 104 held, the second needs
// 212 and leaves 208, the third would need 316 of 256 and is refused. A refusal leaves the held
// packets as they are.
bool IpcHoldPacket(IpcEntry& entry, std::span<const char> payload) {
  // The header of the packet that ends the run needs room too.
  if (entry.heldBytes + 2 * kIpcHeaderSize + payload.size() > entry.packet.size()) return false;
  AppendHeld(entry, HeaderOf(payload));
  AppendHeld(entry, payload);
  return true;
}

std::optional<IpcOutgoing> IpcFramePacket(int handle, IpcEntry& entry,
                                          std::span<const char> payload) {
  if (payload.size() > kLongestPayload) return std::nullopt;
  if (entry.heldBytes > 0) {
    AppendHeld(entry, HeaderOf(payload));
    // TakeHeld sets the count to zero but the bytes stay in `packet`, so nothing may be packed or
    // held there until they are written.
    return IpcOutgoing{entry.TakeHeld(), payload};
  }
  if (IpcPackPacket(handle, payload) == 0) {
    return IpcOutgoing{{}, std::span(entry.packet).first(kIpcHeaderSize + payload.size())};
  }
  // The header is kept in the entry because the returned span must outlive this call. The payload
  // remains the caller's and has to last as long.
  entry.send.header = HeaderOf(payload);
  return IpcOutgoing{entry.send.header, payload};
}

std::uint32_t IpcAnnouncedLength(const IpcEntry& entry) {
  return ntohl(std::bit_cast<std::uint32_t>(entry.receive.header));
}

std::optional<std::span<char>> IpcRoomForPayload(IpcEntry& entry, IpcStore store, ErhLevel level,
                                                 Where caller) {
  const std::size_t length = IpcAnnouncedLength(entry);
  if (store) {
    // Gives exactly the announced length: 300 bytes of a 4096-byte buffer, and an empty span, not
    // a failure, for an empty packet.
    if (length <= std::min(store->size(), kLongestPayload)) return store->first(length);
  } else if (char* room = StrMsgReceiveRoomL(*entry.receiveMessage, length)) {
    return std::span(room, length);
  }
  TraceRefusal(entry, store, caller);
  ErhFail(err::kIpcPacketSize, 0, level, caller);
  return std::nullopt;
}

// The caller must provide room for the announced length; only the source is checked here. No error
// is recorded.
int IpcCopyPeekedPacket(const IpcEntry& entry, std::span<char> buffer) {
  const std::size_t length = IpcAnnouncedLength(entry);
  const StrMsg& keeper = *entry.receiveMessage;
  if (length > static_cast<std::size_t>(keeper.size)) return -1;
  std::copy_n(keeper.buffer, length, buffer.begin());
  return 0;
}

int IpcCopyPeekedPacket(const IpcEntry& entry, StrMsg& message, Where caller) {
  // The payload is already where the caller wants it.
  if (&message == entry.receiveMessage) return 0;
  const std::size_t length = IpcAnnouncedLength(entry);
  char* room = StrMsgReceiveRoomL(message, length);
  if (room == nullptr || IpcCopyPeekedPacket(entry, {room, length}) < 0) {
    return ErhFail(err::kIpcPacketSize, 0, ErhLevel::kCritical, caller);
  }
  return 0;
}

}  // namespace zr4
