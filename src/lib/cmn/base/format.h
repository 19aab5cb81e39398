// printf formats that the compiler checks against their arguments.
//
// A "%s" takes a C text or any of our text types, a "%d" an integer or an enum of up to 32 bits,
// "%ld", "%lu" and "%zu" one of 64 bits. A format also knows the place where it was written.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <type_traits>

#include "lib/cmn/base/where.h"

namespace zr4 {

/// The value that stands for an argument in a C argument list.
template <typename T>
constexpr auto PrintfArg(const T& value) {
  if constexpr (requires { value.c_str(); }) {
    return value.c_str();
  } else if constexpr (requires { value.get(); }) {
    return value.get();
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::underlying_type_t<T>>(value);
  } else {
    return value;
  }
}

namespace format_check {

enum class Kind { kNone, kInt, kLong, kDouble, kText, kPointer };

template <typename Arg>
constexpr Kind KindOf() {
  using T = decltype(PrintfArg(std::declval<const Arg&>()));
  if constexpr (std::is_integral_v<T>) return sizeof(T) > sizeof(int) ? Kind::kLong : Kind::kInt;
  if (std::is_floating_point_v<T>) return Kind::kDouble;
  if (std::is_convertible_v<T, const char*>) return Kind::kText;
  return std::is_pointer_v<T> ? Kind::kPointer : Kind::kNone;
}

constexpr bool OneOf(char c, const char* set) {
  while (*set != '\0' && *set != c) ++set;
  return *set != '\0';
}

constexpr bool Accepts(char letter, bool is_long, Kind kind) {
  if (OneOf(letter, "diuoxXc")) return kind == (is_long ? Kind::kLong : Kind::kInt);
  if (OneOf(letter, "feEgG")) return kind == Kind::kDouble;
  if (letter == 'p') return kind == Kind::kPointer || kind == Kind::kText;
  return letter == 's' && kind == Kind::kText;
}

/// Whether the format takes exactly the `count` arguments of the given kinds.
constexpr bool Fits(const char* format, const Kind* kinds, std::size_t count) {
  std::size_t used = 0;
  for (const char* at = format; *at != '\0'; ++at) {
    if (*at != '%' || *++at == '%') continue;
    bool is_long = false;
    for (; OneOf(*at, "-+ #0123456789.*hlz"); ++at) {
      if (*at == '*' && kinds[used++] != Kind::kInt) return false;
      is_long = is_long || OneOf(*at, "lz");
    }
    if (!Accepts(*at, is_long, kinds[used++])) return false;
  }
  return used == count;
}

/// Never defined: naming it in a constant expression is the compile error.
void FormatDoesNotFitItsArguments();

}  // namespace format_check

template <typename... Args>
struct CheckedFormat {
  consteval CheckedFormat(const char* format, Where place = {}) : text(format), where(place) {
    using format_check::Kind;
    const Kind kinds[] = {format_check::KindOf<Args>()..., Kind::kNone};
    if (!format_check::Fits(format, kinds, sizeof...(Args))) {
      format_check::FormatDoesNotFitItsArguments();
    }
  }

  const char* text;
  Where where;
};

/// The parameter type of a format that is followed by `const Args&...`.
template <typename... Args>
using Format = CheckedFormat<std::type_identity_t<Args>...>;

/// snprintf: writes at most `size` bytes with the NUL, and gives the length of the whole result.
template <typename... Args>
std::size_t FormatInto(char* buffer, std::size_t size, Format<Args...> format,
                       const Args&... args) {
  // The spare argument tells the compiler that a format without any is meant as a format.
  const int length = std::snprintf(buffer, size, format.text, PrintfArg(args)..., nullptr);
  return length < 0 ? 0 : static_cast<std::size_t>(length);
}

/// A C text as a view; null counts as empty.
constexpr std::string_view View(const char* text) { return text != nullptr ? text : ""; }

}  // namespace zr4
