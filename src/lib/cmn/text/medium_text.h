// How media and their places are shown. A target is cut to fit, and a text that is returned is
// valid until the next call of the same function.
#pragma once

#include <span>

namespace zr4 {

/// In StrToUserLabel's flags: "[id] label" in place of the label alone.
inline constexpr unsigned kLabelWithId = 1;
const char* StrToUserLabel(unsigned flags, const char* id, const char* label);

/// "[library:  slot A] label" for a medium at a physical location in a library; else the label,
/// behind the cell's name for the shelf if it has one.
const char* StrToUserLocation(const char* label, const char* location, const char* library);

inline constexpr long kNoSide = -1;
/// A slot and the side of the medium in it: "    12 0".
void StrToPhyLocation(std::span<char> out, const char* slot, long side);
void StrFromPhyLocation(const char* text, std::span<char> slot, long& side);

/// Joins with '_', and splits at the last one; without one, nothing is stored.
void StrToMagDescription(std::span<char> out, const char* first, const char* second);
void StrFromMagDescription(const char* text, std::span<char> first, std::span<char> second);

}  // namespace zr4
