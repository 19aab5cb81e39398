// Editing text variants. The empty value first becomes a text; a variant of another kind is left
// alone. What is added may come from the variant's own text.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string_view>

#include "lib/xtra/variant/variant.h"

namespace zr4 {

/// Append to the text and give the variant; null for another kind or a formatting error.
CmnVar* CmnVarAppend(CmnVar* var, std::string_view text);
[[gnu::format(printf, 2, 0)]] CmnVar* CmnVarVCat(CmnVar* var, const char* format, va_list args);

template <typename... Args>
CmnVar* CmnVarCat(CmnVar* var, Format<Args...> format, const Args&... args) {
  return CmnVarAppend(var, Formatted(format, args...));
}

/// Replace the text, with the same results.
CmnVar* CmnVarAssign(CmnVar* var, std::string_view text);
[[gnu::format(printf, 2, 0)]] CmnVar* CmnVarVFormat(CmnVar* var, const char* format, va_list args);
CmnVar* CmnVarCopyW2S(CmnVar* var, const char16_t* text);

template <typename... Args>
CmnVar* CmnVarFormat(CmnVar* var, Format<Args...> format, const Args&... args) {
  return CmnVarAssign(var, Formatted(format, args...));
}

/// With nullptr in place of a variant, the result is a new one.
template <typename... Args>
CmnVar CmnVarFormat(std::nullptr_t, Format<Args...> format, const Args&... args) {
  return CmnVarText(Formatted(format, args...).c_str());
}
template <typename... Args>
CmnVar CmnVarCat(std::nullptr_t, Format<Args...> format, const Args&... args) {
  return CmnVarFormat(nullptr, format, args...);
}
CmnVar CmnVarCopyW2S(std::nullptr_t, const char16_t* text);

/// Replaces every occurrence of the needle, from left to right and without overlap.
void CmnVarReplace(CmnVar* var, const char* needle, const char* text);

std::size_t CmnVarStrLen(const CmnVar* var);

/// Cuts the text, or fills it up with NULs, and gives its old length. A negative length does
/// nothing and gives 0.
std::size_t CmnVarSetLen(CmnVar* var, std::ptrdiff_t length);

/// The characters of a text variant, for the caller to keep; null when there are none.
OwnedText CmnVarTakeText(CmnVar var);

}  // namespace zr4
