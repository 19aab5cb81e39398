#include "integ/barutil/text_values.h"

#include <cstdint>
#include <limits>

#include "lib/cmn/text/numbers.h"

namespace zr4 {

int StrLookupText(const TextValue* table, const char* text) {
  if (table == nullptr || View(text).empty()) return -1;
  for (const TextValue* row = table; row->text != nullptr; ++row) {
    if (StrICmpA(row->text, text) == 0) return row->value;
  }
  return -1;
}

int BU_StrAtoi(const char* text, int& value) {
  constexpr std::size_t kLongest = 10;
  const bool fits =
      StrLen(text) <= kLongest && NumberOr<std::int64_t>(text) <= std::numeric_limits<int>::max();
  return fits ? StrAtoi(text, value) : 0;
}

}  // namespace zr4
