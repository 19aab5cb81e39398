// The state of the restore buffer manager, for its own sources.
#pragma once

#include "da/dacmn/media_path.h"
#include "lib/zr4df/admission.h"
#include "lib/zr4df/records.h"

namespace zr4 {

struct RdaContext {
  MediaPath path;
  DaState lastState = STATE_INIT;

  std::optional<int> bufID;     ///< Of the current block.
  std::span<std::byte> unread;  ///< Its records that are yet to be handed out.
  RecordCopy checked;           ///< Of the record last handed out, or last checked.

  /// The sequence numbers that are due; 0 while any will do.
  std::uint32_t blockSeqNo = 0;
  std::uint32_t recSeqNo = 0;
};
inline constexpr auto RdaPtd =
    ContextOf<RdaContext, ContextSlot::kRestoreBuffers>::Static("RdaPtd");

enum class Soundness {
  kUsable,
  kDoubled,  ///< The medium holds it twice. Reported; the rest of its block is to be skipped.
  kFailed,   ///< The stream is dead.
};

/// Convert a block's header, or the record at the front of the unread bytes, and check it. A block
/// that is usable becomes the unread bytes; a record's checked copy is `rda.checked`.
Soundness RbmCheckDAblk(RdaContext& rda, std::span<std::byte> block);
Soundness RbmCheckDArec(RdaContext& rda);

}  // namespace zr4
