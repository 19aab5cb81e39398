// Walks a printf format piece by piece, and estimates the length of the output. The estimate is no
// upper bound (a negative number may exceed it), so size no buffer from it.
#pragma once

#include <cstddef>
#include <span>

#include "lib/cmn/cat/message_id.h"

namespace zr4 {

enum class FormatType {
  kChar = 0,
  kShort = 1,
  kUnsignedShort = 2,
  kInt = 3,
  kUnsigned = 4,
  kLong = 5,
  kUnsignedLong = 6,
  kLongLong = 7,
  kUnsignedLongLong = 8,
  kDouble = 9,
  kPointer = 10,
  kWideText = 11,
  kText = 12,  ///< A "%s", or a literal piece of the format.
};

struct FormatItem {
  FormatType type;
  CatalogArg value;  ///< A literal piece's text is valid only during the callback.
  int width;
  int precision;
  std::size_t size;  ///< The estimate.
};

using FormatCallback = void (*)(const FormatItem& item, void* user_data);

std::size_t strformatsize(const FormatItem& item);

/// Hands every piece to the callback, if there is one, and gives the sum of their estimates.
/// Knows the conversions c, d, i, u, f, p, s and S; the letter of any other counts as literal text.
std::size_t strvformat(FormatCallback callback, void* user_data, const char* format,
                       std::span<const CatalogArg> arguments);

template <typename... Args>
std::size_t strformat(FormatCallback callback, void* user_data, const char* format,
                      const Args&... args) {
  return strvformat(callback, user_data, format, CatalogArgs(args...));
}

}  // namespace zr4
