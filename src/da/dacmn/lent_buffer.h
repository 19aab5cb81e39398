#pragma once

#include <algorithm>
#include <span>

#include "lib/cmn/text/str_msg_parse.h"

namespace zr4 {

/// Starts parsing the `length` bytes just received into a buffer that is not the message's own.
/// Whatever they are, parsing sees nothing behind them. The message code, or -1.
inline int ParseInLentBuffer(StrMsg& message, std::span<char> buffer, std::size_t length) {
  constexpr std::size_t kSeal = 5;  // Two zero units of UTF-16, after an odd length.
  if (length + kSeal > buffer.size()) return -1;
  std::ranges::fill(buffer.subspan(length, kSeal), '\0');
  return StrParseStartL(message, buffer.data());
}

}  // namespace zr4
