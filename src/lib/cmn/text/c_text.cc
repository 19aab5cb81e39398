#include "lib/cmn/text/c_text.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/diag/trace.h"

namespace zr4 {
namespace {

std::span<char> CharactersOf(char* text) { return {text, StrLen(text)}; }

char* Fold(char* text, int (*fold)(int)) {
  for (char& c : CharactersOf(text)) c = static_cast<char>(fold(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

int StrCmpNSA(const char* a, const char* b) { return std::strcmp(OrEmpty(a), OrEmpty(b)); }

int StrICmpA(const char* a, const char* b) { return strcasecmp(OrEmpty(a), OrEmpty(b)); }

int StrNCmpA(const char* a, const char* b, std::size_t count) {
  return std::strncmp(OrEmpty(a), OrEmpty(b), count);
}

int StrNICmpA(const char* a, const char* b, std::size_t count) {
  return strncasecmp(OrEmpty(a), OrEmpty(b), count);
}

std::size_t StrLen(const char* text) { return View(text).size(); }

char* StrNCopy(std::span<char> target, std::string_view source) {
  CopyText(target, source);
  return target.data();
}

char* StrCopy(std::span<char> target, const char* text) { return StrNCopy(target, View(text)); }

char* StrSafeCopyA(std::span<char> target, const char* text) { return StrCopy(target, text); }

char* StrCpyNS(std::span<char> target, const char* text) { return StrCopy(target, text); }

char* StrCatNS(std::span<char> target, const char* text) {
  if (!target.empty()) StrCatEx(target, text);
  return target.data();
}

std::ptrdiff_t StrCatEx(std::span<char> target, const char* text, std::size_t* end) {
  if (target.empty()) {
    DbgTrace(dbg::kUnexpected, "[StrCatEx] WARNING: got NULL pointer for destination!");
    DbgDumpStack(dbg::kUnexpected);
    return -1;
  }
  const std::size_t room = target.size() - 1;
  const std::size_t start = end != nullptr && *end != 0 ? *end : strnlen(target.data(), room);
  const std::string_view tail = View(text);
  if (start <= room) CopyText(target.subspan(start), tail);
  if (end != nullptr) *end = start + tail.size();
  return static_cast<std::ptrdiff_t>(room - start - tail.size());
}

OwnedText StrNewCopy(std::string_view text) {
  OwnedText copy = AllocateText(text.size());
  if (copy) std::ranges::copy(text, copy.get());
  return copy;
}

OwnedText StrNewCopy(const char* text) { return StrNewCopy(View(text)); }

OwnedText StrNewCopyA(const char* text) { return StrNewCopy(text); }

OwnedText StrNullCopyA(const char* text) { return text != nullptr ? StrNewCopy(text) : nullptr; }

OwnedText StrNNewCopy(const char* text, std::size_t count) {
  return StrNewCopy({OrEmpty(text), strnlen(OrEmpty(text), count)});
}

OwnedText StrAppendM(OwnedText first, const char* second) {
  const std::string_view head = View(first.get());
  const std::string_view tail = View(second);
  OwnedText joined = AllocateText(head.size() + tail.size());
  if (joined) std::ranges::copy(tail, std::ranges::copy(head, joined.get()).out);
  return joined;
}

OwnedText StrDuplicateQuotes(const char* text, char quote) {
  Text doubled;
  for (const char c : View(text)) doubled.append(c == quote ? 2 : 1, c);
  return StrNewCopy(doubled);
}

const char* StrChrNS(const char* text, char wanted) {
  return text != nullptr ? std::strchr(text, wanted) : nullptr;
}

const char* StrrChrNS(const char* text, char wanted) {
  return text != nullptr ? std::strrchr(text, wanted) : nullptr;
}

const char* StrStrNS(const char* text, const char* needle) {
  return text != nullptr && needle != nullptr ? std::strstr(text, needle) : nullptr;
}

char* StrTokNS(char* text, const char* delimiters) {
  return text != nullptr && delimiters != nullptr ? std::strtok(text, delimiters) : nullptr;
}

char* StrTokR(char* text, const char* delimiters, char*& save) {
  char* token = text != nullptr ? text : save;
  if (token == nullptr) return nullptr;
  token += std::strspn(token, OrEmpty(delimiters));
  save = std::strpbrk(token, OrEmpty(delimiters));
  if (save != nullptr) *save++ = '\0';
  return token;
}

const char* StrTail(const char* text, std::size_t count) {
  const std::size_t length = StrLen(text);
  return length > count ? text + (length - count) : text;
}

char* StrReplaceA(char* text, char from, char to) {
  std::ranges::replace(CharactersOf(text), from, to);
  return text;
}

char* StrToUpper(char* text) { return Fold(text, toupper); }

char* StrToLower(char* text) { return Fold(text, tolower); }

}  // namespace zr4
