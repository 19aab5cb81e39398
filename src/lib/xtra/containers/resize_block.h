#pragma once

#include <cstddef>

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// Reallocates a block for `count` (not 0) plain values. On failure it stays as it was.
template <typename T>
bool ResizeBlock(Owned<T[]>& block, std::size_t count, Where where = {}) {
  T* previous = block.release();
  T* resized = static_cast<T*>(safe_realloc(previous, count * sizeof(T), where));
  block.reset(resized != nullptr ? resized : previous);
  return resized != nullptr;
}

}  // namespace zr4
