// The formats of typed message fields, such as "%d%s%O", checked by the compiler.
//
//   s  a text                      O  a 64-bit integer, as its low and its high half
//   d  a signed 32-bit integer     f  a double, with '.' whatever the locale
//   u  an unsigned 32-bit integer  p  a pointer
//   l  an unsigned integer
#pragma once

#include <type_traits>

#include "lib/cmn/base/format.h"

namespace zr4 {

/// An integer, a truth or an enum.
template <typename T>
concept WholeNumber = std::is_integral_v<T> || std::is_enum_v<T>;

/// `Letters<T>::kAll` are the letters that suit an argument of type T.
template <template <typename> class Letters, typename... Args>
struct FieldFormat {
  consteval FieldFormat(const char* format) : text(format) {
    if (!(TakeOne(format, Letters<Args>::kAll) && ...) || *format != '\0') {
      format_check::FormatDoesNotFitItsArguments();
    }
  }

  const char* text;

 private:
  static constexpr bool TakeOne(const char*& format, const char* letters) {
    return *format++ == '%' && format_check::OneOf(*format++, letters);
  }
};

}  // namespace zr4
