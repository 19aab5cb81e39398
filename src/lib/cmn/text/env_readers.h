// Reading settings from the environment. The readers trace what they find, but show the text only
// of the suite's own variables, and not of those whose name hints at a secret.
#pragma once

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// Reads a number, or true/yes/on and false/no/off as 1 and 0. False when the variable is missing
/// or unreadable; `value` then stays as it is, as it does for an empty variable, which gives true.
bool EnvReadInt(const char* name, int& value);

/// The same with a default of 0, giving the value.
int EnvGetBool(const char* name);

/// A copy of the variable's text; null when it is not set.
OwnedText EnvGetString(const char* name);

}  // namespace zr4
