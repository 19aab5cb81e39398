#include "lib/cmn/text/name_pattern.h"

#include <cctype>

namespace zr4 {
namespace {

/// Whether a wildcard may stand for this character of a name.
bool IsWild(char character, int flags) {
  return character != '\0' && (character != '/' || (flags & kFnmPath) == 0);
}

int Folded(char character, int flags) {
  const auto byte = static_cast<unsigned char>(character);
  return (flags & (kFnmIgnoreCase | kFnmExactCase)) == kFnmIgnoreCase ? std::tolower(byte) : byte;
}

/// The rest of the pattern if its first element, which is no star, matches the character; or null.
const char* MatchOne(const char* pattern, char character, int flags) {
  if (*pattern == '?') return IsWild(character, flags) ? pattern + 1 : nullptr;
  if (*pattern == '[' && (flags & kFnmNoBrackets) == 0) {
    return IsWild(character, flags) ? RangeMatch(pattern + 1, character) : nullptr;
  }
  const bool same = *pattern != '\0' && Folded(*pattern, flags) == Folded(character, flags);
  return same ? pattern + 1 : nullptr;
}

bool InRange(signed char character, signed char first, signed char last) {
  return first <= character && character <= last;
}

}  // namespace

bool FnmFilenameMatch(const char* pattern, const char* name, int flags) {
  // Only the latest star ever needs to take more, which keeps "*a*a*a*b" from taking for ever.
  const char* after_star = nullptr;
  const char* star_end = nullptr;
  while (*pattern != '\0' || *name != '\0') {
    if (*pattern == '*') {
      after_star = ++pattern;
      star_end = name;
    } else if (const char* rest = MatchOne(pattern, *name, flags)) {
      pattern = rest;
      ++name;
    } else if (after_star != nullptr && IsWild(*star_end, flags)) {
      pattern = after_star;
      name = ++star_end;
    } else {
      return false;
    }
  }
  return true;
}

const char* RangeMatch(const char* body, char character) {
  const bool negated = *body == '!';
  if (negated) ++body;

  bool matched = false;
  for (; *body != ']'; ++body) {
    if (*body == '\0') return nullptr;
    const char first = *body;
    if (body[1] == '-' && body[2] != ']' && body[2] != '\0') body += 2;
    matched = matched || InRange(character, first, *body);
  }
  return matched != negated ? body + 1 : nullptr;
}

}  // namespace zr4
