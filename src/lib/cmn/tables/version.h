// What this build calls itself.
#pragma once

#include <ctime>
#include <span>

#include "lib/cmn/base/fixed_text.h"

namespace zr4 {

struct ProductId {
  NameText name;
  NameText version;
};

extern const ProductId productID;
inline constexpr const char* bldNoStr = "243";
extern const std::time_t bldDate;

/// Product and release, as peers compare them. A buffer that is too small gets the empty text.
void MakeShortVersionString(std::span<char> buffer);
/// Brand, program, build number and date, for people. Likewise.
void MakeVersionString(std::span<char> buffer);

}  // namespace zr4
