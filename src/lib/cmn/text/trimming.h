// Taking white space, line ends and quotes off a text. The in-place calls pass null through.
#pragma once

#include <string_view>

#include "lib/cmn/base/memory.h"
#include "lib/cmn/text/ascii.h"

namespace zr4 {

constexpr std::string_view TrimmedFront(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  return text;
}
constexpr std::string_view TrimmedBack(std::string_view text) {
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}
constexpr std::string_view Trimmed(std::string_view text) {
  return TrimmedBack(TrimmedFront(text));
}

const char* StrSkipSpaces(const char* text);
char* StrSkipSpaces(char* text);

/// Removes the CRs and LFs at the end.
char* StrCutNewLine(char* text);
char* StrCutTrailingSpacesInPlace(char* text);
/// The result points past the leading white space.
char* StrCutSpacesInPlace(char* text);

/// Trimmed copies; null when nothing is left.
OwnedText StrCutLeadingSpaces(const char* text);
OwnedText StrCutTrailingSpaces(const char* text);
OwnedText StrCutSpaces(const char* text);

/// A copy without the pair of single or double quotes that encloses the text; null for null.
OwnedText StrTrimQuotes(const char* text);

}  // namespace zr4
