// libMarkSet, the suite's branding library.
#pragma once

extern "C" {

/// The branding text with that number. The library keeps it.
const char* GetBrandString(int number);
}

namespace zr4 {

/// The two texts that open the long version text.
inline constexpr int kBrandProduct = 4;
inline constexpr int kBrandRelease = 95;

}  // namespace zr4
