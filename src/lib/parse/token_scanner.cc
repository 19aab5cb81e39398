#include "lib/parse/token_scanner.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/scanning.h"
#include "lib/parse/parser_area.h"

namespace zr4 {
namespace {

constexpr std::size_t kLongestWord = 131071;
constexpr std::string_view kWordEnds = ";:{}";

struct Punctuation {
  char character;
  int code;
};
constexpr Punctuation kPunctuation[] = {{';', token::kSemicolon},
                                        {':', token::kColon},
                                        {'+', token::kPlus},
                                        {'{', token::kOpenBrace},
                                        {'}', token::kCloseBrace}};

/// The caller's stream of characters.
struct Source {
  PsReader read;
  void* a;
  void* b;
  int& ch;

  bool AtEnd() const { return ch == EOF || ch == '\0'; }
  bool AtLineEnd() const { return AtEnd() || ch == '\n'; }
  char Peek() const { return static_cast<char>(ch); }
  char Take() { return static_cast<char>(std::exchange(ch, read(a, b))); }
};

void SkipSpacesAndComments(Source& source) {
  while (IsSpace(source.Peek()) || source.Peek() == '#') {
    if (source.Take() != '#') continue;
    while (!source.AtLineEnd()) source.Take();
  }
}

int ScanText(Source& source, Text& text) {
  const char quote = source.Take();
  while (!source.AtLineEnd()) {
    const char c = source.Take();
    if (c == quote) return token::kText;
    text += c;
  }
  return token::kMalformed;
}

int ScanWord(Source& source, Text& word) {
  const auto ends_word = [](char c) {
    return IsSpace(c) || kWordEnds.find(c) != std::string_view::npos;
  };
  while (!source.AtEnd() && !ends_word(source.Peek())) {
    const char c = source.Take();
    if (word.size() <= kLongestWord) word += c;
  }
  if (word.size() > kLongestWord) {
    word.clear();
    return token::kMalformed;
  }
  return word.find_first_not_of(kDigitChars) == Text::npos ? token::kNumber : token::kWord;
}

}  // namespace

int PsGetToken(PsReader read, int& ch, void* a, void* b, std::span<const PsKeyword> table,
               int& first, int& second) {
  Source source = {read, a, b, ch};
  Text& scanned = ParserPtd.Get()->scanned;
  scanned.clear();
  first = second = 0;

  SkipSpacesAndComments(source);
  if (source.AtEnd()) return token::kEnd;
  if (source.Peek() == '"' || source.Peek() == '\'') return ScanText(source, scanned);

  const auto* mark = std::ranges::find(kPunctuation, source.Peek(), &Punctuation::character);
  if (mark != std::end(kPunctuation)) {
    source.Take();
    first = 1;
    return mark->code;
  }

  const int code = ScanWord(source, scanned);
  for (const PsKeyword& keyword : table) {
    if (scanned.empty() || StrICmpA(keyword.name, scanned.c_str()) != 0) continue;
    first = keyword.first;
    second = keyword.second;
    return keyword.code;
  }
  return code;
}

const char* PsFindTokenStr(int code, std::span<const PsKeyword> table, int second) {
  for (const PsKeyword& keyword : table) {
    if (keyword.code == code && keyword.second == second) return keyword.name;
  }
  return nullptr;
}

}  // namespace zr4
