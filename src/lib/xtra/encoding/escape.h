// Keeps bytes with a meaning of their own out of a text: each becomes the byte 0x01 and a letter.
#pragma once

#include <optional>
#include <string_view>

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// The bytes to escape. The escape byte itself always is.
namespace escape {
inline constexpr char kByte = '\x01';

inline constexpr unsigned kQuote = 1;
inline constexpr unsigned kDoubleQuote = 2;
inline constexpr unsigned kSlash = 4;
inline constexpr unsigned kBackslash = 8;
inline constexpr unsigned kColon = 16;
}  // namespace escape

Text StrEscape(std::string_view text, unsigned flags);

/// Undoes every escape. An invalid one marks err::kBadArgument and gives nothing.
std::optional<Text> StrUnescape(std::string_view text);

}  // namespace zr4
