// The rings in which buffer ids wait for their turn on a connection.
#pragma once

#include <array>

#include "da/dacmn/shm_layout.h"

namespace zr4 {

inline constexpr int kNoBufferId = -1;

/// A ring has a slot for every buffer that a stream may have.
inline constexpr int kBackupRingSlots = kMostBackupBuffers;
inline constexpr int kRestoreRingSlots = kMostRestoreBuffers;

/// A slot keeps its id when that is taken out, so that a reconnection finds it again.
template <int kSlots>
struct NetIDQueue {
  constexpr NetIDQueue() { idBuffer.fill(kNoBufferId); }

  static constexpr int After(int slot) { return (slot + 1) % kSlots; }
  static constexpr int Before(int slot) { return (slot + kSlots - 1) % kSlots; }

  std::array<int, kSlots> idBuffer;
  int idHead = 0;  ///< Where the next id goes.
  int idTail = 0;  ///< Where the oldest is.
  int idSize = 0;
};

using BackupIDQueue = NetIDQueue<kBackupRingSlots>;
using RestoreIDQueue = NetIDQueue<kRestoreRingSlots>;

template <int kSlots>
void NetClrID(NetIDQueue<kSlots>& queue) {
  queue.idHead = queue.idTail = queue.idSize = 0;
}

template <int kSlots>
bool NetEmptyID(const NetIDQueue<kSlots>& queue) {
  return queue.idSize == 0;
}

/// 0, or -1 when the ring is full.
template <int kSlots>
int NetPutID(NetIDQueue<kSlots>& queue, int id) {
  if (queue.idSize >= kSlots) return -1;
  queue.idBuffer[queue.idHead] = id;
  queue.idHead = queue.After(queue.idHead);
  ++queue.idSize;
  return 0;
}

/// The oldest id, or kNoBufferId.
template <int kSlots>
int NetGetID(NetIDQueue<kSlots>& queue) {
  if (queue.idSize < 1) return kNoBufferId;
  const int id = queue.idBuffer[queue.idTail];
  queue.idTail = queue.After(queue.idTail);
  --queue.idSize;
  return id;
}

}  // namespace zr4
