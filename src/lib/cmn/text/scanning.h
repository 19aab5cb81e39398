// Steps for reading a text from its front. Each moves `rest` past what it took. numbers.h has
// those for numbers and literals.
#pragma once

#include <strings.h>

#include <string_view>

#include "lib/cmn/text/trimming.h"

namespace zr4 {

inline constexpr std::string_view kSpaceChars = " \t\n\v\f\r";
inline constexpr std::string_view kDigitChars = "0123456789";

inline bool StartsWithAnyCase(std::string_view text, std::string_view start) {
  if (start.size() > text.size()) return false;
  return start.empty() || strncasecmp(text.data(), start.data(), start.size()) == 0;
}

/// Takes the word if it comes next, in any case.
inline bool TakeAnyCase(std::string_view& rest, std::string_view word) {
  if (!StartsWithAnyCase(rest, word)) return false;
  rest.remove_prefix(word.size());
  return true;
}

/// Takes the character if it comes next.
constexpr bool TakeChar(std::string_view& rest, char wanted) {
  if (!rest.starts_with(wanted)) return false;
  rest.remove_prefix(1);
  return true;
}

/// Takes all that comes before the first of the `ends`.
constexpr std::string_view TakeUntil(std::string_view& rest, std::string_view ends) {
  const std::string_view taken = rest.substr(0, rest.find_first_of(ends));
  rest.remove_prefix(taken.size());
  return taken;
}

/// The same, and drops the end that it met: one field of a separated list.
constexpr std::string_view TakeThrough(std::string_view& rest, std::string_view ends) {
  const std::string_view taken = TakeUntil(rest, ends);
  if (!rest.empty()) rest.remove_prefix(1);
  return taken;
}

/// Takes the run of these characters that comes next, which may be empty.
constexpr std::string_view TakeRun(std::string_view& rest, std::string_view characters) {
  const std::string_view run = rest.substr(0, rest.find_first_not_of(characters));
  rest.remove_prefix(run.size());
  return run;
}

constexpr void SkipSpace(std::string_view& rest) { rest = TrimmedFront(rest); }

/// A comment runs from '#' to the end of the line.
constexpr void SkipSpaceAndComments(std::string_view& rest) {
  for (SkipSpace(rest); rest.starts_with('#'); SkipSpace(rest)) TakeUntil(rest, "\n");
}

}  // namespace zr4
