// The message catalogue: every text that a user sees, by set and number, in the user's language.
// A text that a call returns is valid until the next call of the same function.
#pragma once

#include <span>

#include "lib/cmn/cat/catalog_file.h"
#include "lib/cmn/cat/locale.h"
#include "lib/cmn/cat/message_id.h"

namespace zr4 {

/// Literals are single words and names. Both sets hold the same numbers.
inline constexpr int kLiteralSet = 11;
inline constexpr int kEnglishLiteralSet = 149;

/// The catalogue files of cmnLang and of "C". The second is not open when the two are the same.
extern int catd;
extern int defaultCatd;

/// Sets the process's locale and opens its catalogue, and the "C" one beside it. 0 or -1.
/// A lookup that finds no catalogue open does this by itself.
int NlsOpenCatalog();
void NlsCloseCatalog();

/// The text as stored. Without one, an English line that names the message, and `found` false.
const char* NlsGetCatalogStringEx(MessageId message, bool* found);
const char* NlsGetFormat(MessageId message);
/// The same into the caller's own text, so that no earlier result changes. False when not found.
bool NlsReadText(MessageId message, CatalogEntryText& text);

/// The text with its arguments filled in, which may be results of earlier calls. Allocates nothing,
/// so a lack of memory can be reported.
const char* NlsGetMessageVA(MessageId message, std::span<const CatalogArg> arguments);

template <typename... Args>
const char* NlsGetMessage(MessageId message, const Args&... args) {
  return NlsGetMessageVA(message, CatalogArgs(args...));
}

/// The same with the room that a report needs.
CatalogEntryText NlsGetLongMessageVA(MessageId message, std::span<const CatalogArg> arguments);

template <typename... Args>
CatalogEntryText NlsGetLongMessage(MessageId message, const Args&... args) {
  return NlsGetLongMessageVA(message, CatalogArgs(args...));
}

/// A literal in the user's language or in English. The two share their result.
const char* NlsGetLiteral(int number);
const char* NlsGetLiteralEn(int number);

enum class KeywordCase { kIgnored = 0, kExact = 1 };

/// Finds a keyword among the literals from `base` up to the next empty one, in English and then in
/// the user's language. 0 with its distance from `base` in `index`, or -1.
int NlsGetDefine(int& index, int base, const char* keyword, KeywordCase letter_case);

}  // namespace zr4
