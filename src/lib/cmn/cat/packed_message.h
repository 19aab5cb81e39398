// Packed messages: a catalogue reference and its arguments in one text, which the receiver renders
// in its own language.
// A text that a call returns is valid until the next call of the same function.
#pragma once

#include <ctime>
#include <span>
#include <string_view>

#include "lib/cmn/cat/message_id.h"

namespace zr4 {

/// A text argument may be one of the items below, or itself a packed message, even the previous
/// result. Any other is plain, and so is every PlainText, whatever it holds: its bytes 0x03 and
/// 0x07, which would end its field or begin an item, travel as "\x03" and "\x07". One that does
/// not fit travels as "...". Allocates nothing.
const char* NlsPackMessageVA(MessageId message, std::span<const CatalogArg> arguments);

template <typename... Args>
const char* NlsPackMessage(MessageId message, const Args&... args) {
  return NlsPackMessageVA(message, CatalogArgs(args...));
}

/// Whether a text is one that NlsPackMessage made, and not a plain one.
bool IsPackedMessage(std::string_view text);

/// Arguments that the receiver spells out in its own way.
const char* NlsPackLiteral(int number);
const char* NlsPackTime(std::time_t time);
const char* NlsPackShortTime(std::time_t time);
const char* NlsPackFloat(double value, const char* format);

}  // namespace zr4
