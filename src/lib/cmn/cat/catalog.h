// The message catalogue: every text that a user sees, by set and number, in the user's language.
// A text that a call returns is valid until the next call of the same function.
#pragma once

#include <array>
#include <span>

#include "lib/cmn/cat/message_id.h"

namespace zr4 {

/// Sets the process's locale and opens its catalogue, and the "C" one beside it. 0 or -1.
int NlsOpenCatalog();
void NlsCloseCatalog();

/// The text as stored. Without one, an English line that names the message, and `found` false.
const char* NlsGetCatalogStringEx(MessageId message, bool* found);

/// The text with its arguments filled in.
const char* NlsGetMessageVA(MessageId message, std::span<const CatalogArg> arguments);

template <typename... Args>
const char* NlsGetMessage(MessageId message, const Args&... args) {
  return NlsGetMessageVA(message, std::array<CatalogArg, sizeof...(Args)>{ToCatalogArg(args)...});
}

/// A single word or name, in the user's language or in English.
const char* NlsGetLiteral(int number);
const char* NlsGetLiteralEn(int number);

}  // namespace zr4
