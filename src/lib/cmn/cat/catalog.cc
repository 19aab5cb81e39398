/*
 * Looks up message texts by set and number, first in the catalogue of the user's locale and then
 * in the default one, and fills in their arguments. Every lookup goes through NlsReadText, which
 * opens the catalogues when none is open and, on failure, leaves a line with the reason in the
 * text's place. Functions that return a pointer keep the text in static storage. NlsGetDefine goes
 * the other way, from a keyword to its position in a list of literals.
 */
#include "lib/cmn/cat/catalog.h"

#include <strings.h>

#include <cerrno>
#include <utility>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/cat/conversions.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/process/directories.h"
#include "lib/cmn/process/pause.h"

namespace zr4 {

namespace dbg {
constexpr int kDefaultCatalog = 11;
}  // namespace dbg

constinit int catd = kNoCatalogFile;
constinit int defaultCatd = kNoCatalogFile;

namespace {

constexpr int kReadAttempts = 10;
constexpr int kMaxKeywords = 100;

PathText CatalogPath(const NameText& locale) {
  PathText path;
  path.Printf("%s/%s/%s", cmnKivNls, locale, "vorn.cat");
  return path;
}

/// Opens the catalogue of cmnLang or of a less specific locale, which then becomes cmnLang.
bool OpenLocaleCatalog() {
  // Works on a copy: cmnLang changes only once a catalogue has opened, so the trace after the loop
  // still names the locale asked for.
  NameText locale = cmnLang;
  int error = 0;
  do {
    const PathText path = CatalogPath(locale);
    catd = ZR4_catopen(path.c_str());
    if (catd != kNoCatalogFile) {
      DbgTrace(dbg::kLifecycle, "Message catalog found: %s\n", path);
      cmnLang = locale;
      return true;
    }
    error = errno;
    DbgTrace(dbg::kLifecycle, "Tried to open message catalog %s => errcode=%d", path, error);
  } while (DownscaleLocale(locale));

  DbgTrace(dbg::kUnexpected, "NlsOpenCatalog: catopen() failed - errcode=%d, lang=\"%s\"!", error,
           cmnLang);
  return false;
}

void OpenDefaultCatalog() {
  DbgTrace(dbg::kDefaultCatalog, "Loading default message catalog");
  const PathText path = CatalogPath(kDefaultLocale);
  defaultCatd = ZR4_catopen(path.c_str());
  if (defaultCatd != kNoCatalogFile) {
    DbgTrace(dbg::kLifecycle, "Default message catalog found: %s\n", path);
    return;
  }
  DbgTrace(dbg::kUnexpected,
           "NlsOpenCatalog: Cannot load default catalog, catopen() failed - errcode=%d, "
           "lang=\"%s\"!",
           errno, kDefaultLocale);
}

bool AnyCatalogOpen() { return catd != kNoCatalogFile || defaultCatd != kNoCatalogFile; }

/// Puts the reason for a failed lookup in the text's place, logs it, and gives false.
template <typename... Args>
bool Excuse(CatalogEntryText& text, Format<Args...> reason, const Args&... args) {
  text.Printf(reason, args...);
  DbgTrace(dbg::kUnexpected, reason, args...);
  return false;
}

bool GetCatalogMessage(int descriptor, CatalogEntryText& text, MessageId message) {
  const auto [set, number] = message;
  if (descriptor == kNoCatalogFile) {
    return Excuse(text, "Catalog not loaded, message #%d in set %d", number, set);
  }
  for (int retries = kReadAttempts - 1; retries >= 0; --retries) {
    // ZR4_catgets leaves errno alone when the descriptor is not open, so an old ENOMSG would pass
    // for a missing message.
    errno = 0;
    if (const char* stored = ZR4_catgets(descriptor, message, nullptr)) {
      text = stored;
      return true;
    }
    const int error = errno;
    // A missing message is final. Other failures, such as a failed read, get ten attempts in all
    // with a pause after each, and the last reason stays in the text.
    if (error == ENOMSG) {
      return Excuse(text, "Bad catalog access for message #%d in set %d", number, set);
    }
    Excuse(text, "catgets() failed, errno=%d, message #%d in set %d", error, number, set);
    DbgPlain(dbg::kUnexpected, "retries left: %d", retries);
    ZR4_Yield(YieldStep::k10Milliseconds);
  }
  return false;
}

const char* GetLiteral(MessageId literal) {
  static constinit CatalogText result;
  CatalogEntryText text;
  NlsReadText(literal, text);
  result = text.view();
  return result.c_str();
}

enum class Search { kFound, kListEnded, kNoSentry };

// Reads the literals from base.number upwards until one matches or is empty. With base 200 and a
// match at 202, `index` becomes 2; without a match it keeps its value. A missing literal does not
// end the list, since its text is then the reason for the failure, so kMaxKeywords bounds the
// search.
Search FindKeyword(int& index, MessageId base, const char* keyword, KeywordCase letter_case) {
  CatalogEntryText literal;
  for (int offset = 0; offset < kMaxKeywords; ++offset) {
    NlsReadText({base.set, base.number + offset}, literal);
    if (literal.empty()) return Search::kListEnded;
    if (letter_case == KeywordCase::kExact ? literal == keyword
                                           : strcasecmp(literal.c_str(), keyword) == 0) {
      index = offset;
      return Search::kFound;
    }
  }
  return Search::kNoSentry;
}

}  // namespace

int NlsOpenCatalog() {
  // A lookup before the runtime's start may have opened them already.
  NlsCloseCatalog();
  cmnLang = AdoptEnvironmentLocale();
  // On failure the default catalogue is not opened either, so both stay closed and the next lookup
  // tries again.
  if (!OpenLocaleCatalog()) return -1;
  // cmnLang may have been scaled down to the default locale by now, and then one open file is
  // enough.
  if (strcasecmp(cmnLang.c_str(), kDefaultLocale) != 0) OpenDefaultCatalog();
  return 0;
}

// Each descriptor is marked closed before its catalogue goes, so a second call passes only
// kNoCatalogFile, which ZR4_catclose ignores.
void NlsCloseCatalog() {
  ZR4_catclose(std::exchange(catd, kNoCatalogFile));
  ZR4_catclose(std::exchange(defaultCatd, kNoCatalogFile));
}

bool NlsReadText(MessageId message, CatalogEntryText& text) {
  // The lookup sets errno to 0 on its way, and a caller may still need its own value.
  const KeptErrno kept;
  if (!AnyCatalogOpen()) NlsOpenCatalog();
  if (GetCatalogMessage(catd, text, message)) return true;
  if (!AnyCatalogOpen()) return false;

  DbgTrace(dbg::kUnexpected,
           "Retrieving of message #%d in set %d from message catalog failed, tryign default "
           "catalog...",
           message.number, message.set);
  if (GetCatalogMessage(defaultCatd, text, message)) return true;
  DbgTrace(dbg::kUnexpected,
           "Retrieving of message #%d in set %d from default message catalog failed",
           message.number, message.set);
  return false;
}

const char* NlsGetCatalogStringEx(MessageId message, bool* found) {
  static constinit CatalogEntryText text;
  const bool has_text = NlsReadText(message, text);
  if (found != nullptr) *found = has_text;
  return text.c_str();
}

const char* NlsGetFormat(MessageId message) {
  static constinit CatalogEntryText text;
  NlsReadText(message, text);
  return text.c_str();
}

CatalogEntryText NlsGetLongMessageVA(MessageId message, std::span<const CatalogArg> arguments) {
  CatalogEntryText text;
  NlsReadText(message, text);
  // The text is format and result at once. That works because vSprintf builds its output apart and
  // copies it at the end.
  vSprintf(text.buffer(), text, arguments);
  return text;
}

const char* NlsGetMessageVA(MessageId message, std::span<const CatalogArg> arguments) {
  static constinit CatalogText result;
  // The new text is complete before `result` changes, so an argument may point at this function's
  // previous result.
  result = NlsGetLongMessageVA(message, arguments).view();
  return result.c_str();
}

const char* NlsGetLiteral(int number) { return GetLiteral({kLiteralSet, number}); }
const char* NlsGetLiteralEn(int number) { return GetLiteral({kEnglishLiteralSet, number}); }

int NlsGetDefine(int& index, int base, const char* keyword, KeywordCase letter_case) {
  Search search = FindKeyword(index, {kEnglishLiteralSet, base}, keyword, letter_case);
  if (search != Search::kFound) {
    search = FindKeyword(index, {kLiteralSet, base}, keyword, letter_case);
  }
  // A list that ended and one without an empty literal at its end both give -1, but only the
  // second is traced.
  if (search == Search::kNoSentry) {
    DbgTrace(dbg::kUnexpected,
             "%s: Keyword not found after %d literals (sentry missing for base=%d).", __func__,
             kMaxKeywords, base);
  }
  return search == Search::kFound ? 0 : -1;
}

}  // namespace zr4
