#include "lib/cmn/text/scratch_buffer.h"

#include <algorithm>

#include "lib/cmn/base/memory.h"

namespace zr4 {

char* CmnBufferRealloc(CmnBuffer& buffer, std::size_t size) {
  if (size == 0) return nullptr;
  if (size <= buffer.size) return buffer.data;
  char* grown = static_cast<char*>(safe_realloc(buffer.data, size + 1));
  if (grown == nullptr) return nullptr;
  std::fill(grown + buffer.size, grown + size + 1, '\0');
  buffer = {grown, size};
  return grown;
}

void CmnBufferFree(CmnBuffer& buffer) {
  safe_free(buffer.data);
  buffer = {};
}

}  // namespace zr4
