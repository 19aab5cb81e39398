#pragma once

#include <cstddef>

namespace zr4 {

/// A buffer that only grows. It has no destructor, so that it can be a static scratch text.
struct CmnBuffer {
  char* data = nullptr;
  std::size_t size = 0;
};

/// Makes room for `size` characters and a NUL; new bytes are zero. Null for a size of 0 and
/// without memory.
char* CmnBufferRealloc(CmnBuffer& buffer, std::size_t size);
void CmnBufferFree(CmnBuffer& buffer);

}  // namespace zr4
