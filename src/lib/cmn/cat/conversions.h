// The "%" conversions of catalogue texts. The texts come from files and from other processes, so
// printf never sees one: each conversion is checked, and applied to the type that its argument has.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "lib/cmn/cat/message_id.h"

namespace zr4 {

/// Both know "%s" and "%2$-8d". They differ in what else may follow a "%".
enum class Dialect {
  kPrintf,  ///< Any flag, and a precision: "%+5.1f".
  kPacked,  ///< No flag but "-"; a bare number is that argument as a text: "Cannot open %1."
};

struct Conversion {
  std::string_view source;  ///< All of it, as a view into its text.
  std::size_t argument;     ///< Counted from 1.
  std::string_view style;   ///< Flags, width, precision and size.
  char letter;
};

/// The first 50 conversions of a text, which must outlive them. "%%" is none.
class Conversions {
 public:
  Conversions(std::string_view text, Dialect dialect);

  std::size_t size() const { return count_; }
  const Conversion* begin() const { return found_.data(); }
  const Conversion* end() const { return found_.data() + count_; }

  /// The first one that refers to the argument, or null.
  const Conversion* For(std::size_t argument) const;

  /// Hands the text to `write` in pieces, with what `value_of` gives in each conversion's place.
  template <typename ValueOf, typename Write>
  void Fill(ValueOf value_of, Write write) const {
    const char* done = text_.data();
    for (const Conversion& conversion : *this) {
      WritePlain({done, conversion.source.data()}, write);
      write(value_of(conversion));
      done = conversion.source.end();
    }
    WritePlain({done, text_.end()}, write);
  }

 private:
  static constexpr std::size_t kMaxCount = 50;

  template <typename Write>
  static void WritePlain(std::string_view plain, Write write) {
    for (auto at = plain.find("%%"); at != std::string_view::npos; at = plain.find("%%")) {
      write(plain.substr(0, at + 1));
      plain.remove_prefix(at + 2);
    }
    write(plain);
  }

  std::string_view text_;
  std::array<Conversion, kMaxCount> found_;
  std::size_t count_ = 0;
};

/// Whether the format is one floating conversion, with a sound style, and nothing else.
bool IsFloatFormat(std::string_view format);

/// An argument that the conversion does not suit is shown in the plain way of its own type.
CatalogEntryText FormatArgument(const Conversion& conversion, const CatalogArg& argument);

/// printf with positional arguments. A missing one shows as nothing; `result` may hold any input.
/// Gives the length of the result, which is cut to fit and is no longer than a CatalogEntryText.
int vSprintf(std::span<char> result, std::string_view format,
             std::span<const CatalogArg> arguments);

}  // namespace zr4
