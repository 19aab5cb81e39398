// The transport's own records. The floors above work with handles and don't need this file.
#pragma once

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/base/memory.h"
#include "lib/cmn/base/scoped.h"
#include "lib/cmn/process/context.h"
#include "lib/ipc/listener.h"
#include "lib/ipc/packets.h"

namespace zr4 {

inline constexpr int kIpcMaxHandles = 64;
inline constexpr std::size_t kIpcHeaderSize = 4;
/// The most that a short packet takes, with its header.
inline constexpr std::size_t kIpcShortPacket = 256;

/// The length of a packet's payload, big-endian.
using IpcHeader = std::array<char, kIpcHeaderSize>;

enum IpcType { IPC_UNSET = -1, IPC_PIPE = 0, IPC_SOCKET = 1, IPC_SHMEM = 2 };

enum class IpcLocality { kUnknown = -1, kLocal = 0, kRemote = 1 };

/// Bytes that came in behind those that were asked for. With them a short packet costs one read in
/// place of two, and a run of them one read in all.
struct IpcReadAhead {
  std::array<char, kIpcShortPacket> storage;
  std::span<char> unread;
};

enum IpcReceiveState { IPC_FSM_NO_RECEIVE = 0, IPC_FSM_READ_HEADER = 1, IPC_FSM_READ_DATA = 2 };

struct IpcReceive {
  IpcReceiveState state = IPC_FSM_NO_RECEIVE;
  bool watched = false;  ///< From the post to the completion, so also after a failure.
  int received = 0;
  std::span<char> missing;  ///< The rest of the header, then of the payload.
  IpcStore store;
  IpcHeader header = {};  ///< Of the latest packet, blocking receives included.
};

/// What is still to be written of a packet. A short one is all `data`, unless packets were held
/// back for it: those are part of its `header`.
struct IpcOutgoing {
  std::span<const char> header;
  std::span<const char> data;

  bool empty() const { return header.empty() && data.empty(); }
};

enum IpcSendState { IPC_FSM_NO_SEND = 0, IPC_FSM_WRITE_HEADER = 1, IPC_FSM_WRITE_DATA = 2 };

struct IpcSend {
  IpcSendState state = IPC_FSM_NO_SEND;
  int sent = 0;
  IpcOutgoing rest;
  IpcHeader header = {};
};

struct IpcShmem {
  bool present = false;
  bool owner = false;
  std::size_t size = 0;
  int id = 0;
  char* address = nullptr;
  key_t key = 0;
};

struct IpcPipes {
  struct Ends {
    Descriptor read;
    Descriptor write;
  };
  enum class State { kBothSides = 1, kParent = 2, kChild = 3 };

  State state = State::kBothSides;
  Ends toParent;
  Ends toChild;
  int readInUse = -1;
  int writeInUse = -1;
};

/// Points into itself, and so stays where it was made.
struct IpcEntry {
  IpcType type = IPC_UNSET;
  IpcLocality locality = IpcLocality::kUnknown;
  StrMsg* sendMessage = nullptr;
  StrMsg* receiveMessage = nullptr;
  int readSocket = -1;
  int writeSocket = -1;
  bool trueSockets = false;  ///< Descriptors that were attached may be of any kind.
  sockaddr_in peerAddress = {};
  NameText connectionIP;
  IpcEvent event = IPC_NO_EVENT;
  IpcReceive receive;
  IpcSend send;
  IpcReadAhead readAhead = {};
  std::array<char, kIpcShortPacket> packet = {};
  std::size_t heldBytes = 0;  ///< Whole packets at the start of `packet`, yet to be written.
  IpcShmem shmem;
  IpcPipes pipes;
  unsigned flags = 0;
  bool peerClosed = false;  ///< The last blocking read met the end of the stream.

  void UseSocket(int socket) {
    type = IPC_SOCKET;
    readSocket = writeSocket = socket;
    trueSockets = true;
  }
  std::span<const char> TakeHeld() { return {packet.data(), std::exchange(heldBytes, 0)}; }
  bool CarriesPackets() const {
    return type == IPC_SOCKET || (type == IPC_PIPE && pipes.state != IpcPipes::State::kBothSides);
  }
  int ReadDescriptor() const { return type == IPC_SOCKET ? readSocket : pipes.readInUse; }
  int WriteDescriptor() const { return type == IPC_SOCKET ? writeSocket : pipes.writeInUse; }
};

struct IpcInstance {
  std::array<Owned<IpcEntry>, kIpcMaxHandles> IpcHandleTable;
  int handlesInUse = 0;
  int highWaterMark = 0;  ///< One above the highest handle in use.
  std::uint16_t listenPort = kIpcNotListening;
  Descriptor listenSocket;
  IpcEvent lastEvent = IPC_NO_EVENT;
  int lastEventHandle = kIpcNoHandle;
  int lastIncomingHandle = 0;
  double maxNetLoad = 1.0;

  /// Where a round over the handles starts, so that a busy one cannot starve the others.
  int NextInTurn() const {
    return lastIncomingHandle + 1 < highWaterMark ? lastIncomingHandle + 1 : 0;
  }
};

void IpcInstanceAtFork(void* data);
inline constexpr auto IpcInstancePtd =
    ContextOf<IpcInstance, ContextSlot::kIpc>::OnHeap("IpcInstance", IpcInstanceAtFork);

/// Set while the exit handler runs, when a missing instance is no error.
extern bool IpcAtExitFlag;

/// The instance, or null without a mark.
inline IpcInstance* IpcMyInstance() { return IpcInstancePtd.Find(); }

/// The lookups with which every operation begins. They mark their failure in the caller's name.
IpcInstance* IpcGetInstance(Where caller = {});
/// A handle that IpcGetEntry does not find: null, with the mark.
IpcEntry* IpcRefuseEntry(int handle, Where caller);
/// Every block of a stream takes several of these, so the lookup itself is inline.
inline IpcEntry* IpcGetEntry(int handle, Where caller = {}) {
  IpcInstance* instance = IpcMyInstance();
  const bool in_range = handle >= 0 && handle < kIpcMaxHandles;
  IpcEntry* entry =
      instance != nullptr && in_range ? instance->IpcHandleTable[handle].get() : nullptr;
  return entry != nullptr ? entry : IpcRefuseEntry(handle, caller);
}
/// As IpcGetEntry, but refused while an asynchronous transfer in that direction is pending.
IpcEntry* IpcGetEntryToSend(int handle, Where caller = {});
IpcEntry* IpcGetEntryToReceive(int handle, Where caller = {});

/// Deletes the entry's messages, unless it is to go on using them.
void IpcReplaceMessages(IpcEntry& entry, StrMsg* send, StrMsg* receive);

}  // namespace zr4
