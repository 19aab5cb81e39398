#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "suite/codes.h"
#include "suite/medium.h"

namespace standin {

/// The suite's end of a connection.
enum class Peer { kInet, kCellServer, kSessionManager, kDatabase, kMediaAgent };

/// Where the disk agent finds the media agent, and so how the blocks travel.
enum class Placement {
  kLocal,          ///< this host by its name: no relay, the agent's segment
  kRemote,         ///< 127.0.0.2: a relay, the blocks on the line
  kLocalViaRelay,  ///< an address that proves local only once connected: a relay, the segment
  kLocalAsRemote,  ///< this host, the blocks on the line: goes with ZR4BDANET or ZR4RDANET=1
  kRemoteAsLocal,  ///< 127.0.0.2, the agent's segment: goes with ZR4BDANET or ZR4RDANET=0
};

using Answer = std::vector<Message>;

/// A connection or an object keeps the settings that it began with. The functions among them run
/// on the suite's threads, several at a time when streams are.
struct Settings {
  uint32_t rights = UINT32_MAX;  ///< the caller's; 0 for a user whom the cell does not know
  std::set<int> refused;         ///< requests and queries, by code, that are answered with an error

  Fields sessionOptions;       ///< more words for MSG_CONNECT, such as {"-encode", "aes256"}
  bool reconnectable = false;  ///< the session options name a reconnect address
  bool joinSessions = false;   ///< a backup joins the last session of its specification

  Placement placement = Placement::kLocal;
  size_t blockSize = 64 << 10;  ///< a restore takes that of its medium
  int bufferCount = 8;
  size_t bufferOffset = 0;  ///< a buffer is this, rounded up to a multiple of 8, and a block
  int section = 0;          ///< the place of a backup's buffers in the segment
  std::vector<int> protocolVersions{kProtocolVersion};  ///< proposed in turn; none: no negotiation

  bool keepMedia = true;                            ///< false: blocks are discarded
  std::function<void(std::string_view)> blockSink;  ///< sees each block of a backup
  BlockSource blockSource;                          ///< a restore reads this instead of its medium

  /// Sees each message that arrives. An answer, even an empty one, replaces all that the suite
  /// would have done about it.
  std::function<std::optional<Answer>(Peer, const Message&)> onReceive;
  /// Sees each message that leaves, and may change it.
  std::function<void(Peer, Message&)> onSend;
};

}  // namespace standin
