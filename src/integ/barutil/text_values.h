// From texts to values, and from values to a text.
#pragma once

#include "lib/cmn/base/memory.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {

/// A row of a table that ends with a null text.
struct TextValue {
  const char* text;
  int value;
};
/// The value of the first row with this text in any case, or -1.
int StrLookupText(const TextValue* table, const char* text);

/// StrAtoi, except that a text too long or too large for 32 bits gives 0.
int BU_StrAtoi(const char* text, int& value);

template <typename... Args>
OwnedText StrFormat(Format<Args...> format, const Args&... args) {
  return StrNewCopy(Formatted(format, args...).c_str());
}

}  // namespace zr4
