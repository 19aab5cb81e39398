// The process's environment, as the integrations read and fill it.
#pragma once

#include "integ/barutil/option_list.h"
#include "lib/cmn/base/memory.h"

namespace zr4 {

/// A copy of the variable; when it is not set, null or a copy of the default.
OwnedText BU_GetEnv(const char* name);
OwnedText BU_EnvGetStrValue(const char* name, const char* default_value);

/// Reads a number, or true/yes/on and false/no/off as 1 and 0. On false `value` stays as it is.
bool BU_EnvGetIntValue(const char* name, int& value);

/// A null value counts as empty. 0 or -1.
int BU_PutEnv(const char* name, const char* value);

/// Sets a variable for each text and each integer of the list.
OptionStatus BU_ExportToEnv(const CmnVar& list);

}  // namespace zr4
