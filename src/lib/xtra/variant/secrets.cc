#include "lib/xtra/variant/secrets.h"

#include "lib/cmn/diag/trace.h"
#include "lib/cmn/os/environment.h"
#include "lib/xtra/variant/collections.h"
#include "lib/xtra/variant/text_form.h"

namespace zr4 {
namespace {

void HideSecrets(CmnVar& var) {
  for (int i = 0; i < CmnVarLength(&var); ++i) {
    CmnVar& value = *CmnVarAt(&var, i);
    if (MentionsSecret(View(CmnVarKey(&var, i)))) value = CmnVarConstText(kHiddenSecret);
    HideSecrets(value);
  }
}

}  // namespace

// A configuration holds environment variables among its keys, so their rule serves for all.
bool MentionsSecret(std::string_view text) { return EnvNamesSecret(Text(text).c_str()); }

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
