// The buffers of one stream in a shared-memory segment, and the messages that announce them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <span>

#include "lib/cmn/text/str_msg.h"

namespace zr4 {

/// The most buffers that a stream may have. A media agent that announces more is refused, before
/// anything is sized by their count.
inline constexpr int kMostBackupBuffers = 64;
inline constexpr int kMostRestoreBuffers = 256;

struct DaShmLayout {
  key_t key = 0;
  int size = 0;          ///< Of the segment.
  int section = 0;       ///< The stream's buffers follow this many sections of as many buffers.
  char* base = nullptr;  ///< Until the segment is attached, the address that the agent proposes.
  int bufNum = 0;
  int bufSize = 0;
  int bufOffset = 0;  ///< The head of each buffer, which is the media agent's.

  /// Whether every buffer has room for a block, and lies in the segment. The calls below rely on
  /// it. A restore has no sections: set `section` to 0 first.
  bool Fits() const;

  std::span<std::byte> Buffer(int id) const;
  /// Where the block starts in its buffer, and how large it is.
  std::size_t BlockOffset() const;
  std::size_t BlockSize() const;
};

/// Read the fields that follow the code: of a media agent's first message, and of a relay's
/// MSG_LISTEN. False when one is missing or no number.
bool ReadAgentLayout(StrMsg& message, DaShmLayout& layout);
bool ReadRelayLayout(StrMsg& message, DaShmLayout& layout);

/// Builds a relay's MSG_LISTEN. 0 or -1.
int MakeRelayListen(StrMsg& message, const DaShmLayout& layout);

}  // namespace zr4
