// The INI form of a list. A `key=value` line is a text entry, a comment ('#' or '%') a text entry
// without key, and a `[section]` a list in the top list, or the empty value while it has no entry.
#pragma once

#include "lib/xtra/variant/variant.h"

namespace zr4 {

/// The list that an array of lines describes. A line that makes no sense is traced and skipped.
CmnVar CmnVarUnpackIni(const CmnVar* lines);

/// Appends the texts and lists of a list to the text variant `out`; other kinds are left out.
void CmnVarPackIni(const CmnVar* list, CmnVar* out);

}  // namespace zr4
