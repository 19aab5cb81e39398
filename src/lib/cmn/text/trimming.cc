#include "lib/cmn/text/trimming.h"

#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

OwnedText CopyUnlessEmpty(std::string_view text) {
  return text.empty() ? nullptr : StrNewCopy(text);
}

}  // namespace

const char* StrSkipSpaces(const char* text) {
  return text != nullptr ? TrimmedFront(text).data() : nullptr;
}

char* StrSkipSpaces(char* text) {
  while (text != nullptr && IsSpace(*text)) ++text;
  return text;
}

char* StrCutNewLine(char* text) {
  if (text != nullptr) text[View(text).find_last_not_of("\r\n") + 1] = '\0';
  return text;
}

char* StrCutTrailingSpacesInPlace(char* text) {
  if (text != nullptr) text[TrimmedBack(text).size()] = '\0';
  return text;
}

char* StrCutSpacesInPlace(char* text) { return StrCutTrailingSpacesInPlace(StrSkipSpaces(text)); }

OwnedText StrCutLeadingSpaces(const char* text) {
  return CopyUnlessEmpty(TrimmedFront(View(text)));
}

OwnedText StrCutTrailingSpaces(const char* text) {
  return CopyUnlessEmpty(TrimmedBack(View(text)));
}

OwnedText StrCutSpaces(const char* text) { return CopyUnlessEmpty(Trimmed(View(text))); }

OwnedText StrTrimQuotes(const char* text) {
  if (text == nullptr) return nullptr;
  const std::string_view whole = text;
  const bool quoted =
      whole.size() >= 2 && (*text == '"' || *text == '\'') && whole.ends_with(*text);
  return StrNewCopy(quoted ? whole.substr(1, whole.size() - 2) : whole);
}

}  // namespace zr4
