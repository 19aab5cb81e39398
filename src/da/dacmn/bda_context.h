// The state of the backup buffer manager, for its own sources.
#pragma once

#include "da/dacmn/media_path.h"

namespace zr4 {

struct BdaContext {
  bool abortSwitch = true;
  MediaPath path;
  /// How long the event loop waits although a buffer is free: only a flush has reason to.
  std::chrono::seconds patience = kIpcDontWait;

  int bufID = 0;
  std::span<std::byte> block;  ///< Empty when there is no current block.
  std::size_t blockIndex = 0;  ///< Where its next record goes.
  /// Set while the block lies in a buffer of the caller's.
  std::optional<std::uint32_t> noCopyTag;

  std::uint32_t blockSeqNo = 0;
  std::uint32_t recSeqNo = 0;
};
inline constexpr auto BdaPtd = ContextOf<BdaContext, ContextSlot::kBackupBuffers>::Static("BdaPtd");

/// After our MSG_STOP: whether the object is safe, as far as the peers have anything to say.
bool BmAwaitVerdict();

}  // namespace zr4
