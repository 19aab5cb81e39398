/*
 * Sends and receives one packet at a time. A send frames the payload behind its length and hands
 * the bytes to the byte stream with the entry's write descriptor. A receive has three sources,
 * tried in this order: a peeked packet, a packet that was read ahead whole, and the read
 * descriptor. Whichever source it was, entry.receive.header then holds that packet's length, and
 * the peek calls rely on this to tell the length again later.
 */
#include "lib/ipc/packets.h"

#include <arpa/inet.h>

#include <cstring>

#include "lib/cmn/diag/error.h"
#include "lib/cmn/text/str_msg.h"
#include "lib/ipc/byte_stream.h"
#include "lib/ipc/instance.h"
#include "lib/ipc/packet_format.h"
#include "lib/ipc/trace_levels.h"

namespace zr4 {
namespace {

using std::chrono::seconds;

// Pipes, and sockets with kIpcAlwaysBlocks set, get kIpcNoTimeout whatever the caller asked.
seconds TimeoutFor(const IpcEntry& entry, seconds asked) {
  const bool timed = entry.type == IPC_SOCKET && (entry.flags & kIpcAlwaysBlocks) == 0;
  return timed ? asked : kIpcNoTimeout;
}

/// The packet, header and all, that came in whole behind an earlier one, as acknowledgements do.
/// Empty when it has not come in whole.
std::span<char> WholePacketAhead(IpcEntry& entry) {
  const std::span<char> unread = entry.readAhead.unread;
  if (unread.size() < kIpcHeaderSize) return {};
  std::uint32_t length = 0;
  std::memcpy(&length, unread.data(), kIpcHeaderSize);
  length = ntohl(length);
  // With 10 bytes unread and a length of 6, 10 - 4 is enough and the packet is 10 bytes long; a
  // length of 7 would give nothing. An empty packet still gives its 4 header bytes, so it is not
  // mistaken for a missing one.
  if (unread.size() - kIpcHeaderSize < length) return {};
  return unread.first(kIpcHeaderSize + length);
}

/// Consumes the first bytes read ahead, as the read loop would.
void TakeAhead(IpcEntry& entry, std::size_t taken) {
  std::span<char>& unread = entry.readAhead.unread;
  std::memset(unread.data(), 0, taken);  // The packet may be a key.
  unread = unread.subspan(taken);
  // An empty packet makes the receive give 0, and IpcPeerHasClosed must not then report a close.
  entry.peerClosed = false;
}

/// A packet read ahead is taken without the read loop. Nothing when it has not come in whole.
std::optional<int> ReceiveReadAhead(IpcEntry& entry, IpcStore store, Where caller) {
  const std::span<char> packet = WholePacketAhead(entry);
  if (packet.empty()) return std::nullopt;
  const std::size_t length = packet.size() - kIpcHeaderSize;
  // The header goes first, because IpcRoomForPayload takes the announced length from the entry.
  std::memcpy(entry.receive.header.data(), packet.data(), kIpcHeaderSize);
  const auto room = IpcRoomForPayload(entry, store, ErhLevel::kMajor, caller);
  if (room) std::memcpy(room->data(), packet.data() + kIpcHeaderSize, length);
  // The header is taken even so, as the read loop would have taken it.
  TakeAhead(entry, room ? packet.size() : kIpcHeaderSize);
  return room ? static_cast<int>(length) : -1;
}

}  // namespace

int IpcSendData(int handle, IpcPayload payload) {
  return ipc_sendDataEx(handle, payload, kIpcNoTimeout);
}

int ipc_sendDataEx(int handle, IpcPayload payload, seconds timeout) {
  IpcEntry* entry = IpcGetEntryToSend(handle);
  if (entry == nullptr) return -1;
  // Without a payload the handle's send message is sent. value_or evaluates its argument in either
  // case, so the entry needs a send message even when the caller brings bytes.
  const auto packet =
      IpcFramePacket(handle, *entry, payload.value_or(StrMsgBytesL(*entry->sendMessage)));
  // Refused as the receive refuses a packet that is too long.
  if (!packet) return ErhFail(err::kIpcPacketSize, 0, ErhLevel::kMajor);
  return ipcI_sendPacket(handle, entry->WriteDescriptor(), *packet, TimeoutFor(*entry, timeout));
}

int IpcReceiveData(int handle, IpcStore store) {
  return ipc_receiveDataEx(handle, store, kIpcNoTimeout);
}

int ipc_receiveDataEx(int handle, IpcStore store, seconds timeout) {
  IpcEntry* entry = IpcGetEntryToReceive(handle);
  if (entry == nullptr) return -1;

  if ((entry->flags & kIpcPeeked) != 0) {
    DbgTrace(dbg::kIpcDetail, "[%s] using peeked data", __func__);
    const int length = ipc_getpeekeddata(handle, store);
    // The flag falls only after success, so a caller whose buffer was too small can ask again with
    // a larger one.
    if (length >= 0) entry->flags &= ~kIpcPeeked;
    return length;
  }

  if (const std::optional<int> length = ReceiveReadAhead(*entry, store, {})) return *length;

  // Runs once for the header and once for the payload, and each run is given the full time-out.
  const auto fill = [&](std::span<char> room) {
    return ipcI_receivePacket(handle, entry->ReadDescriptor(), room, TimeoutFor(*entry, timeout),
                              IpcReadMode::kWhole);
  };
  // A close or a failure ends the receive here, before a length is read from a header that may not
  // have come.
  if (const int result = fill(entry->receive.header); result <= 0) return result;
  const auto room = IpcRoomForPayload(*entry, store, ErhLevel::kMajor);
  return room ? fill(*room) : -1;
}

std::optional<IpcPacketAhead> IpcLookAhead(int handle) {
  IpcInstance* instance = IpcMyInstance();
  if (instance == nullptr || handle < 0 || handle >= kIpcMaxHandles) return std::nullopt;
  IpcEntry* entry = instance->IpcHandleTable[handle].get();
  // An asynchronous receive under way or a peeked packet comes before the bytes read ahead, so
  // either one rules out a look.
  if (entry == nullptr || entry->receive.state != IPC_FSM_NO_RECEIVE ||
      (entry->flags & kIpcPeeked) != 0) {
    return std::nullopt;
  }
  const std::span<const char> packet = WholePacketAhead(*entry);
  if (packet.empty()) return std::nullopt;
  return IpcPacketAhead{packet.subspan(kIpcHeaderSize), entry};
}

// The payload is a view into the read-ahead buffer, with its header in the 4 bytes before it.
// TakeAhead zeroes both, so the header is copied first, and the caller must be done with the
// payload before this call.
void IpcPacketAhead::Take() const {
  std::memcpy(entry->receive.header.data(), payload.data() - kIpcHeaderSize, kIpcHeaderSize);
  TakeAhead(*entry, kIpcHeaderSize + payload.size());
}

bool IpcPeerHasClosed(int handle) {
  const IpcEntry* entry = IpcGetEntry(handle);
  return entry == nullptr || entry->peerClosed;
}

int IpcPeekData(int handle, IpcStore store) { return ipc_peekDataEx(handle, store, kIpcNoTimeout); }

int ipc_peekDataEx(int handle, IpcStore store, seconds timeout) {
  // If a packet is already peeked, this receive returns its length and drops the flag, which is
  // then set again: repeated peeks see the same packet. An empty packet is not kept.
  const int length = ipc_receiveDataEx(handle, kIpcOwnMessage, timeout);
  if (length <= 0) return length;
  IpcSetEntryFlag(handle, kIpcPeeked);
  return ipc_getpeekeddata(handle, store);
}

// Goes by the header last received and does not look at kIpcPeeked, so it is meaningful only while
// a packet is kept.
int ipc_getpeekeddata(int handle, IpcStore store) {
  const IpcEntry* entry = IpcGetEntry(handle);
  if (entry == nullptr) return -1;
  const std::uint32_t length = IpcAnnouncedLength(*entry);
  if (store && (store->size() < length || IpcCopyPeekedPacket(*entry, *store) < 0)) return -1;
  return static_cast<int>(length);
}

}  // namespace zr4
