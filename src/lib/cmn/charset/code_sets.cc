#include "lib/cmn/charset/code_sets.h"

#include <iconv.h>

#include <cstdint>
#include <memory>

#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

constexpr const char* kUtf8 = "UTF-8";
constexpr std::size_t kMostGrowth = 3;

using Converter = std::unique_ptr<void, int (*)(iconv_t)>;

Converter Open(const char* to_code, const char* from_code) {
  iconv_t converter = iconv_open(OrEmpty(to_code), OrEmpty(from_code));
  return {reinterpret_cast<std::intptr_t>(converter) != -1 ? converter : nullptr, iconv_close};
}

OwnedText Converted(const char* text, const char* to_code, const char* from_code) {
  if (text == nullptr) return nullptr;
  const Converter converter = Open(to_code, from_code);
  std::size_t unread = StrLen(text) + 1;
  std::size_t room = kMostGrowth * unread;
  OwnedText result(static_cast<char*>(safe_calloc(room, 1)));
  if (!converter || !result) return nullptr;

  char* read = const_cast<char*>(text);  // iconv only reads it.
  char* write = result.get();
  iconv(converter.get(), &read, &unread, &write, &room);
  return unread == 0 ? std::move(result) : nullptr;
}

}  // namespace

OwnedText StrNullCopyAdjustLC(const char* text, const char* from_code) {
  return Converted(text, kUtf8, from_code);
}

OwnedText StrNullCopyAdjustLC_input(const char* text, const char* to_code) {
  return Converted(text, to_code, kUtf8);
}

bool IsValidUXLocale(const char* from_code) {
  return Open(kUtf8, View(from_code) == kUtf8 ? "ISO-8859-1" : from_code) != nullptr;
}

}  // namespace zr4
