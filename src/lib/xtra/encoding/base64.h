// Base64 as in RFC 4648: padded, and without line breaks.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "lib/cmn/base/memory.h"

namespace zr4 {

OwnedText base64encode(std::span<const std::byte> data);
OwnedText base64Tencode(std::string_view text);

/// The decoded bytes with a NUL behind them; their number is added to `count`, if given.
/// Invalid input marks err::kBadEncoding and gives null.
OwnedText base64decode(std::string_view text, std::size_t* count);
OwnedText base64Tdecode(std::string_view text);

/// One group: one to three bytes as four characters.
void encode(std::span<const std::byte> data, std::span<char, 4> text);
/// The number of bytes in the group, or 0 when it is invalid.
std::size_t decode(std::span<const char, 4> text, std::span<std::byte, 3> data);

}  // namespace zr4
