#include "lib/parse/parser_area.h"

#include <algorithm>

#include "lib/cmn/text/trimming.h"

namespace zr4 {
namespace {

bool IsQuote(char c) { return c == '"' || c == '\''; }

/// A cut name could be somebody else's, so what does not fit is dropped whole.
template <std::size_t N>
bool StoreWhole(FixedText<N>& target, const char* begin, const char* end) {
  const std::string_view text(begin, end);
  const bool fits = text.size() <= N;
  target = fits ? text : "";
  return fits;
}

const char* SkipUntil(const char* position, auto is_end) {
  while (*position != '\0' && !is_end(*position)) ++position;
  return position;
}

}  // namespace

const char* AdmGetNextToken(const char* position) {
  if (position == nullptr) return nullptr;
  position = StrSkipSpaces(position);
  if (*position == '\0') return nullptr;

  const char first = *position;
  const bool quoted = IsQuote(first);
  const char* begin = quoted ? position + 1 : position;
  const char* end = SkipUntil(begin, [=](char c) { return quoted ? c == first : IsSpace(c); });

  ParserArea& area = *ParserPtd.Get();
  area.tokenTooLong = !StoreWhole(area.token, begin, end);
  return quoted && *end != '\0' ? end + 1 : end;
}

const char* AdmGetNextLine(const char* position) {
  if (position == nullptr) return nullptr;
  const char* end = SkipUntil(position, [](char c) { return c == '\n'; });
  StoreWhole(ParserPtd.Get()->line, position, end);
  if (*end != '\0') return end + 1;
  return end != position ? end : nullptr;
}

Text AdmSpellToken(const Text& token, Quoting quoting) {
  const bool is_word = !token.empty() && !IsQuote(token[0]) && std::ranges::none_of(token, IsSpace);
  if (is_word && quoting == Quoting::kWhereNeeded) return token;
  for (const char quote : {'"', '\''}) {
    if (token.find(quote) == Text::npos) return quote + token + quote;
  }
  // Only a word can have been read with both kinds of quote in it.
  return token;
}

}  // namespace zr4
