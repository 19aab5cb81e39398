#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <variant>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/base/format.h"

namespace zr4 {

/// Names a text of the message catalogue. Each floor declares those that it uses, once:
///   inline constexpr MessageId kCannotConnect{80, 1003};  ///< host, port
struct MessageId {
  int set;
  int number;

  bool operator==(const MessageId&) const = default;
};

/// A text of the catalogue, formatted or packed.
using CatalogText = FixedText<2047>;
/// The most that an entry of the catalogue, or a report made from one, can hold.
using CatalogEntryText = FixedText<4095>;

/// A text from outside, such as a path, a file name or a name that DB2, a medium or a peer gave.
/// It is shown as the text that it is: a packed message takes a plain `const char*` that looks like
/// a packed message or an item for one, but never this.
struct PlainText {
  template <typename T>
  constexpr explicit PlainText(const T& outside) : text(PrintfArg(outside)) {}

  const char* text;  ///< Not a copy. Null is shown as for a null `const char*`.
};

/// An argument of a catalogue text. The text comes from a file, so the compiler cannot check its
/// conversions; each argument carries its type instead.
using CatalogArg = std::variant<std::int64_t, std::uint64_t, double, const char*, PlainText>;

/// The text of either kind of text argument; null for a number, and for a null text.
constexpr const char* ArgumentText(const CatalogArg& argument) {
  if (const auto* plain = std::get_if<PlainText>(&argument)) return plain->text;
  const auto* text = std::get_if<const char*>(&argument);
  return text != nullptr ? *text : nullptr;
}

constexpr CatalogArg ToCatalogArg(const PlainText& argument) { return argument; }

template <typename T>
constexpr CatalogArg ToCatalogArg(const T& argument) {
  const auto value = PrintfArg(argument);
  using Value = std::remove_const_t<decltype(value)>;
  if constexpr (std::signed_integral<Value>) {
    return std::int64_t{value};
  } else if constexpr (std::unsigned_integral<Value>) {
    return std::uint64_t{value};
  } else if constexpr (std::floating_point<Value>) {
    return double{value};
  } else {
    return static_cast<const char*>(value);
  }
}

template <typename... Args>
constexpr std::array<CatalogArg, sizeof...(Args)> CatalogArgs(const Args&... args) {
  return {ToCatalogArg(args)...};
}

}  // namespace zr4
