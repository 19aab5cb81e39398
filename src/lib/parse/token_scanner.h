// A scanner for the suite's configuration languages: words, numbers, quoted texts and punctuation,
// with '#' comments, and with the caller's keywords.
#pragma once

#include <span>

namespace zr4 {

/// The scanner's own token codes. A keyword table brings further ones.
namespace token {
inline constexpr int kNumber = 48;
inline constexpr int kWord = 50;
inline constexpr int kEnd = 51;
inline constexpr int kOpenBrace = 52;
inline constexpr int kCloseBrace = 53;
inline constexpr int kColon = 54;
inline constexpr int kSemicolon = 62;
inline constexpr int kText = 70;
inline constexpr int kMalformed = 115;  ///< A text without its closing quote, or too long a word.
inline constexpr int kPlus = 256;
}  // namespace token

struct PsKeyword {
  const char* name;
  int code;
  int first;
  int second;
};

/// Gives the next character as an unsigned char, or EOF.
using PsReader = int (*)(void* a, void* b);

/// The code of the next token; its word or text is then the parser area's `scanned`. `ch` carries
/// one character from call to call and starts as a blank. `first` and `second` receive a keyword's
/// values; for punctuation `first` is 1.
int PsGetToken(PsReader read, int& ch, void* a, void* b, std::span<const PsKeyword> table,
               int& first, int& second);

/// The name of the first keyword with this code and second value, or null.
const char* PsFindTokenStr(int code, std::span<const PsKeyword> table, int second);

}  // namespace zr4
