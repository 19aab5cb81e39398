// Putting a backup's stream back in step after its connection to the media agent has broken. Both
// sides count notices and acknowledgements modulo twice the number of buffers, and the differences
// are what went down with the connection.
#pragma once

#include <bitset>
#include <chrono>

#include "da/dacmn/relay/id_queue.h"
#include "lib/ipc/packets.h"

namespace zr4 {

/// Where the library's full buffers are.
struct BuffersUnderWay {
  BackupIDQueue dataQueue;                ///< Not yet announced to the media agent.
  std::bitset<kBackupRingSlots> unacked;  ///< Announced, and not yet acknowledged.
  int halfSent = kNoBufferId;             ///< The one of those whose contents are still due.
  BackupIDQueue ackQueue;                 ///< Acknowledged, and not yet handed back.

  /// Whether the media agent can have stored the buffer, and has not said so yet.
  bool AwaitsAck(int id) const { return unacked[id] && id != halfSent; }
  bool AnyUnconfirmed() const { return unacked.any() || !NetEmptyID(dataQueue); }
};

inline constexpr int kReconnected = 1;
inline constexpr int kReconnectAgain = 0;
inline constexpr int kReconnectGaveUp = -1;

/// Replaces the connection. Blocks that were lost are then back in `dataQueue`, acknowledgements
/// that were lost are in `ackQueue`, and the counts are the media agent's. It gives up on counts
/// that cannot be true. `MAHandle` is the caller's to close, whatever the result.
int ReconnectDAMA(int& MAHandle, BuffersUnderWay& state, int& blockCount, int& ackCount,
                  int bufNum);

/// Receives one packet: 1, 0 when the peer has closed, or -1.
int WaitForMessage(int handle, IpcStore buffer, std::chrono::seconds timeout);

/// Queues `diff` acknowledgements, for the ids that follow the last one in cyclic order; from 0
/// when there has been none. Always 1.
int NetFwdAck(BackupIDQueue& ackQueue, int diff, int bufNum);

/// Puts the last `count` ids taken back at the front. 1, or -1 when the ring is then full.
int NetRewData(BackupIDQueue& dataQueue, int count);

}  // namespace zr4
