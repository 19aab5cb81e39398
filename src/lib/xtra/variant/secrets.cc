#include "lib/xtra/variant/secrets.h"

#include <algorithm>

#include "lib/cmn/diag/trace.h"
#include "lib/xtra/variant/collections.h"
#include "lib/xtra/variant/text_form.h"

namespace zr4 {
namespace {

constexpr std::string_view kSecretWords[] = {"pass", "pwd", "secret"};

bool EqualsLowerCase(char any, char lower) { return any == lower || any == lower - 'a' + 'A'; }

void HideSecrets(CmnVar& var) {
  for (int i = 0; i < CmnVarLength(&var); ++i) {
    CmnVar& value = *CmnVarAt(&var, i);
    if (MentionsSecret(View(CmnVarKey(&var, i)))) value = CmnVarConstText(kHiddenSecret);
    HideSecrets(value);
  }
}

}  // namespace

bool MentionsSecret(std::string_view text) {
  return std::ranges::any_of(kSecretWords, [text](std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(), EqualsLowerCase) !=
           text.end();
  });
}

OwnedText CmnVarPackForTrace(const CmnVar* var) {
  CmnVar shown = CmnVarCopy(var);
  HideSecrets(shown);
  return CmnVarPack(&shown);
}

void CmnVarDbgDump(int level, const CmnVar* var) {
  if (!DbgWants(level)) return;
  const OwnedText text = CmnVarPackForTrace(var);
  DbgTrace(level, "[VarDbgDump] %p\n%s", var, text ? text.get() : "<null>");
}

}  // namespace zr4
