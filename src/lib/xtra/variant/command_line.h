#pragma once

#include "lib/xtra/variant/variant.h"

namespace zr4 {

/// A list as options: "-key " for an integer, "-key text " for a text, and the key once for each
/// element of an array. Null when that gives nothing. Nothing is quoted: it is not for a shell.
OwnedText CmnVarToCmdline(const CmnVar* list);

}  // namespace zr4
