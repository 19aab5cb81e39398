/*
 * Measures and rewrites string messages by walking them from NUL to NUL; copying and the message
 * converters rely on that walk for the length.
 */
#include "lib/cmn/text/message_text.h"

#include <algorithm>
#include <cstring>

#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/numbers.h"

namespace zr4 {
namespace {

/// Replaces a byte throughout a message, but for its last `spared` bytes.
void ReplaceInMessage(char* text, int spared, char from, char to) {
  // The size is taken before any byte changes, since NULs that come or go would move the end that
  // the walk finds.
  if (text != nullptr) std::replace(text, text + StrMsgTSize(text) - spared, from, to);
}

}  // namespace

int StrMsgTSize(const char* text) {
  if (text == nullptr) return 0;
  const char* at = text;
  do {
    // Passes one text and its NUL; the byte after it is a separator or the final NUL. The code 5
    // with one field "ab" takes 7 bytes.
    at += std::strlen(at) + 1;
  } while (*at++ != '\0');
  return static_cast<int>(at - text);
}

int StrMsgCode(const char* text) {
  const int code = NumberOr(text);
  // No number gives 0 too, so only a leading '0' shows a real code 0.
  return code != 0 || View(text).starts_with('0') ? code : -1;
}

int StrMsgCopy(std::span<char> target, const char* text) {
  const std::size_t size = StrMsgTSize(text);
  if (size > target.size()) return -1;
  std::copy_n(text, size, target.begin());
  return 0;
}

void MsgConvertNullToChar(char* text) { ReplaceInMessage(text, 2, '\0', kNestedNul); }

void MsgConvertNullToCharWithZeros(char* text) { ReplaceInMessage(text, 1, '\0', kNestedNul); }

void MsgConvertCharToNull(char* text) { ReplaceInMessage(text, 2, kNestedNul, '\0'); }

void StrConvertCharToNull(char* text) { StrReplaceA(text, kNestedNul, '\0'); }

}  // namespace zr4
