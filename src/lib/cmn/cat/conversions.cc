/*
 * Finds the "%" conversions in a text and prints typed arguments in their place. The Conversions
 * constructor scans the text once; vSprintf then has Fill collect the pieces, with FormatArgument
 * supplying each value. The argument's own type picks the Show overload, which settles on a printf
 * letter that suits this type, and Print builds the format for snprintf. The text's letter and
 * style are thus only a wish: where they do not fit the argument, it is printed in a plain form.
 */
#include "lib/cmn/cat/conversions.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <utility>

#include "lib/cmn/text/scanning.h"

namespace zr4 {
namespace {

constexpr std::string_view kFlags = "-+ #0";
constexpr std::string_view kPrintfStyle = "-+ #0123456789.l";
constexpr std::string_view kPackedStyle = "-+#0123456789.l";
constexpr std::string_view kPackedStarts = "dilsSfgGeEouxXcCp-";

constexpr std::string_view kSignedLetters = "di";
constexpr std::string_view kUnsignedLetters = "ouxX";
constexpr std::string_view kFloatLetters = "fgGeE";
constexpr std::string_view kLetters = "diouxXfgGeEcCpsS";

// Enough for any text that we can hold; printf would labour for seconds over a ten-digit width.
constexpr std::size_t kMaxStyleDigits = 4;
constexpr std::size_t kMaxStyleLength = 16;

bool OneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

char Front(std::string_view text) { return text.empty() ? '\0' : text.front(); }

/// Reads the conversion with whose "%" `text` begins; `ordinal` is its place among the others.
std::optional<Conversion> ReadConversion(std::string_view text, std::size_t ordinal,
                                         Dialect dialect) {
  std::string_view rest = text.substr(1);
  const std::string_view digits = TakeRun(rest, kDigitChars);
  std::size_t argument = 0;
  std::from_chars(digits.begin(), digits.end(), argument);

  if (!TakeChar(rest, '$')) {
    // In the packed dialect a bare number can be a whole conversion: "%1 of" is argument 1 as
    // text, with "%1" as its source. In "%5d" a letter follows, so the 5 is a width.
    if (dialect == Dialect::kPacked && !OneOf(Front(rest), kPackedStarts)) {
      if (digits.empty()) return std::nullopt;
      return Conversion{{text.begin(), rest.begin()}, argument, {}, 's'};
    }
    argument = ordinal;
    // The digits were no argument number but the start of the style, so they are read again.
    rest = text.substr(1);
  }

  const std::string_view style =
      TakeRun(rest, dialect == Dialect::kPacked ? kPackedStyle : kPrintfStyle);
  const char letter = Front(rest);
  if (rest.empty() || (dialect == Dialect::kPrintf && !OneOf(letter, kLetters))) {
    return std::nullopt;
  }
  return Conversion{{text.begin(), rest.begin() + 1}, argument, style, letter};
}

/// A style without its size letters, if its parts are in printf's order and of modest size.
std::optional<std::string_view> SoundStyle(std::string_view style) {
  // Splits "-08.3l" into flags "-0", width "8" and precision "3", and gives "-08.3". Print adds
  // the size that the value's type needs, so the text's own "l" is dropped. "5-" leaves a rest and
  // is refused.
  std::string_view rest = style;
  TakeRun(rest, kFlags);
  const std::string_view width = TakeRun(rest, kDigitChars);
  const std::string_view precision = TakeChar(rest, '.') ? TakeRun(rest, kDigitChars) : "";
  const std::string_view sound(style.begin(), rest.begin());
  TakeRun(rest, "l");
  if (!rest.empty() || sound.size() > kMaxStyleLength) return std::nullopt;
  if (std::max(width.size(), precision.size()) > kMaxStyleDigits) return std::nullopt;
  return sound;
}

/// `size` and `letter` must suit a T.
template <typename T>
CatalogEntryText Print(std::string_view style, const char* size, char letter, T value) {
  // An unsound style is dropped, but the value is still printed. The format stays within 19
  // characters: "%", a style of up to 16, a size of at most one letter, and the letter.
  const std::string_view sound = SoundStyle(style).value_or("");
  NameText format;
  format.Printf("%%%.*s%s%c", static_cast<int>(sound.size()), sound.data(), size, letter);
  CatalogEntryText text;
  std::snprintf(text.data(), text.buffer().size(), format.c_str(), value);
  return text;
}

CatalogEntryText Show(const Conversion& as, std::uint64_t value) {
  if (OneOf(as.letter, "cC")) return Print(as.style, "", 'c', static_cast<int>(value));
  if (OneOf(as.letter, kUnsignedLetters)) return Print(as.style, "l", as.letter, value);
  if (as.letter == 'p') return Print("#", "l", 'x', value);
  if (OneOf(as.letter, kFloatLetters)) {
    return Print(as.style, "", as.letter, static_cast<double>(value));
  }
  // Signed letters print as "u", so a value above the signed range does not turn negative. Letters
  // for text give the bare number.
  return Print(OneOf(as.letter, kSignedLetters) ? as.style : "", "l", 'u', value);
}

CatalogEntryText Show(const Conversion& as, std::int64_t value) {
  if (OneOf(as.letter, kSignedLetters)) return Print(as.style, "l", 'd', value);
  if (value >= 0) return Show(as, static_cast<std::uint64_t>(value));
  // A negative value under a letter for characters, pointers, floats or text is printed as a plain
  // decimal, without the style.
  if (!OneOf(as.letter, kUnsignedLetters)) return Print("", "l", 'd', value);

  // An int has been widened on its way here; "%x" of -1 has eight digits, not sixteen.
  const bool was_int = std::in_range<std::int32_t>(value);
  // For -1 this passes 4294967295, which "%x" shows as ffffffff. A value below the 32-bit range
  // keeps all 64 bits.
  return Show(as, was_int ? static_cast<std::uint32_t>(value) : static_cast<std::uint64_t>(value));
}

CatalogEntryText Show(const Conversion& as, double value) {
  if (OneOf(as.letter, kFloatLetters)) return Print(as.style, "", as.letter, value);
  return Print("", "", 'g', value);
}

CatalogEntryText Show(const Conversion& as, const char* text) {
  return Print(OneOf(as.letter, "sS") ? as.style : "", "", 's', text != nullptr ? text : "(null)");
}

CatalogEntryText Show(const Conversion& as, PlainText plain) { return Show(as, plain.text); }

}  // namespace

// Steps over "%%" as a pair, so that its second sign starts nothing, and over a "%" that starts no
// conversion by one character. Every conversion found raises the ordinal, even one that names its
// argument. After kMaxCount the rest is not scanned. The sources are views into `text`, which must
// outlive them.
Conversions::Conversions(std::string_view text, Dialect dialect) : text_(text) {
  std::size_t at = text.find('%');
  while (at != std::string_view::npos && count_ < kMaxCount) {
    const std::string_view rest = text.substr(at);
    std::size_t length = 1;
    if (rest.starts_with("%%")) {
      length = 2;
    } else if (const auto conversion = ReadConversion(rest, count_ + 1, dialect)) {
      found_[count_++] = *conversion;
      length = conversion->source.size();
    }
    at = text.find('%', at + length);
  }
}

const Conversion* Conversions::For(std::size_t argument) const {
  const Conversion* found = std::ranges::find(*this, argument, &Conversion::argument);
  return found != end() ? found : nullptr;
}

bool IsFloatFormat(std::string_view format) {
  // The order matters, as each step takes its part off `format`; exactly one float letter must be
  // left. "%8.2f" passes, "%8.2f " and "%d" do not.
  return TakeChar(format, '%') && SoundStyle(TakeRun(format, kPrintfStyle)) && format.size() == 1 &&
         OneOf(format.front(), kFloatLetters);
}

CatalogEntryText FormatArgument(const Conversion& conversion, const CatalogArg& argument) {
  return std::visit([&](auto value) { return Show(conversion, value); }, argument);
}

int vSprintf(std::span<char> result, std::string_view format,
             std::span<const CatalogArg> arguments) {
  const auto value_of = [&](const Conversion& conversion) {
    // Arguments count from 1. A number of 0, also left by digits too large to read, wraps round to
    // the largest index and so gives an empty text, like any argument that was not passed.
    const std::size_t index = conversion.argument - 1;
    return index < arguments.size() ? FormatArgument(conversion, arguments[index])
                                    : CatalogEntryText();
  };
  // Built apart, because `result` may be the very buffer that holds `format` or an argument.
  CatalogEntryText text;
  Conversions(format, Dialect::kPrintf).Fill(value_of, [&](std::string_view piece) {
    text += piece;
  });
  CopyText(result, text);
  // Measured in `result` after the copy, so unlike snprintf's it is not the length that the full
  // text would have had.
  return static_cast<int>(View(result.data()).size());
}

}  // namespace zr4
