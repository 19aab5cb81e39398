#include "lib/xtra/encoding/escape.h"

#include <algorithm>

#include "lib/cmn/diag/error.h"

namespace zr4 {
namespace {

struct Escape {
  char plain;
  char letter;
  unsigned flag;
};

constexpr unsigned kAlways = 0;
constexpr Escape kEscapes[] = {
    {escape::kByte, escape::kByte, kAlways}, {'\'', 'q', escape::kQuote},
    {'"', 'Q', escape::kDoubleQuote},        {'/', 's', escape::kSlash},
    {'\\', 'b', escape::kBackslash},         {':', 'c', escape::kColon},
};

const Escape* FindEscape(char Escape::*field, char value) {
  const Escape* found = std::ranges::find(kEscapes, value, field);
  return found != std::end(kEscapes) ? found : nullptr;
}

}  // namespace

Text StrEscape(std::string_view text, unsigned flags) {
  Text escaped;
  for (const char c : text) {
    const Escape* rule = FindEscape(&Escape::plain, c);
    if (rule != nullptr && (flags & rule->flag) == rule->flag) {
      escaped += {escape::kByte, rule->letter};
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::optional<Text> StrUnescape(std::string_view text) {
  Text plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != escape::kByte) {
      plain += text[i];
      continue;
    }
    const Escape* rule = ++i < text.size() ? FindEscape(&Escape::letter, text[i]) : nullptr;
    if (rule == nullptr) {
      ErhMarkM(err::kBadArgument, 0, "BU_DecodePath::InvalidCharacterSequence",
               ErhLevel::kCritical);
      return std::nullopt;
    }
    plain += rule->plain;
  }
  return plain;
}

}  // namespace zr4
