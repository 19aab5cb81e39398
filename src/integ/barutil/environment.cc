#include "integ/barutil/environment.h"

#include "integ/barutil/trace_levels.h"
#include "integ/barutil/value_for_trace.h"
#include "lib/cmn/text/env_readers.h"
#include "lib/cmn/text/numbers.h"
#include "lib/xtra/variant/collections.h"

namespace zr4 {

OwnedText BU_GetEnv(const char* name) { return EnvGetString(name); }

OwnedText BU_EnvGetStrValue(const char* name, const char* default_value) {
  if (OwnedText value = BU_GetEnv(name)) return value;
  DbgTrace(dbg::kUtilityEnvironment, "Using default value '%s'",
           ValueForTrace(name, default_value));
  return StrNewCopy(default_value);
}

bool BU_EnvGetIntValue(const char* name, int& value) {
  constexpr int kLevel = dbg::kUtilityEnvironment;
  const char* text = GetEnv(name);
  if (text == nullptr) {
    DbgTrace(kLevel, "Environment variable %s not found", name);
    DbgPlain(kLevel, "Keeping default value = %d", value);
    return false;
  }

  DbgTrace(kLevel, "Environment variable %s found", name);
  if (StrAtoBool(text, value) != 1) {
    DbgPlain(kLevel, "Invalid value, keeping default value = %d", value);
    return false;
  }
  DbgPlain(kLevel, "Valid value = %d", value);
  return true;
}

int BU_PutEnv(const char* name, const char* value) {
  if (View(name).empty()) return -1;
  return PutEnv(Formatted("%s=%s", name, OrEmpty(value)).c_str());
}

OptionStatus BU_ExportToEnv(const CmnVar& list) {
  if (BP_TypeOf(&list) != VarKind::kList) return OptionStatus::kInvalid;
  for (VarIter entry = IterNew(&list); IterNext(&entry);) {
    const VarKind kind = BP_TypeOf(IterVal(&entry));
    if (kind == VarKind::kText || kind == VarKind::kInteger) {
      BU_PutEnv(IterKey(&entry).text, CmnVarCastText(IterVal(&entry)));
    }
  }
  return OptionStatus::kDone;
}

}  // namespace zr4
