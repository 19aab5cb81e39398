// Comparing, copying and searching C texts. A null text counts as empty unless a call says
// otherwise. A target is cut to fit and always ends in a NUL.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// The shared empty text. Some calls know it by its address and take it for "none".
inline constexpr char strEmpty[] = "";

constexpr const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

/// strcmp, strcasecmp, strncmp and strncasecmp.
int StrCmpNSA(const char* a, const char* b);
int StrICmpA(const char* a, const char* b);
int StrNCmpA(const char* a, const char* b, std::size_t count);
int StrNICmpA(const char* a, const char* b, std::size_t count);

std::size_t StrLen(const char* text);

/// These return the target, which may overlap the text.
char* StrCopy(std::span<char> target, const char* text);
char* StrSafeCopyA(std::span<char> target, const char* text);
char* StrCpyNS(std::span<char> target, const char* text);
char* StrNCopy(std::span<char> target, std::string_view source);
char* StrCatNS(std::span<char> target, const char* text);

/// Appends at `*end`, or at the target's NUL when that is 0 or absent, and moves `*end` on by the
/// whole text even when it was cut. The room left: negative after a cut, -1 without a target.
std::ptrdiff_t StrCatEx(std::span<char> target, const char* text, std::size_t* end = nullptr);

OwnedText StrNewCopy(const char* text);
OwnedText StrNewCopy(std::string_view text);
OwnedText StrNewCopyA(const char* text);
/// Null for null.
OwnedText StrNullCopyA(const char* text);
/// Of at most `count` characters.
OwnedText StrNNewCopy(const char* text, std::size_t count);
OwnedText StrAppendM(OwnedText first, const char* second);
/// A copy in which each `quote` is doubled.
OwnedText StrDuplicateQuotes(const char* text, char quote);

/// strchr, strrchr, strstr and strtok; null when the text, needle or delimiters are null.
const char* StrChrNS(const char* text, char wanted);
const char* StrrChrNS(const char* text, char wanted);
const char* StrStrNS(const char* text, const char* needle);
char* StrTokNS(char* text, const char* delimiters);
/// strtok_r, except that a rest that is empty or all delimiters gives one empty token.
char* StrTokR(char* text, const char* delimiters, char*& save);
/// The last `count` characters; null for null.
const char* StrTail(const char* text, std::size_t count);

/// In place; these return the text.
char* StrReplaceA(char* text, char from, char to);
char* StrToUpper(char* text);
char* StrToLower(char* text);

}  // namespace zr4
