// The copy of a block's data between DB2's buffer and a shared buffer.
#pragma once

#include <cstddef>
#include <span>

namespace zr4 {

/// As memcpy, for ranges that do not overlap. Some processors move bytes up to ten times slower
/// when the target lies a few bytes past the source, counted modulo a page; this copy never asks
/// them to.
void CopyBulk(std::byte* to, const std::byte* from, std::size_t size);

}  // namespace zr4
