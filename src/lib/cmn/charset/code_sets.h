// Between UTF-8 and the code sets that iconv knows.
#pragma once

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// To UTF-8, and from it. Null for null and on any failure.
OwnedText StrNullCopyAdjustLC(const char* text, const char* from_code);
OwnedText StrNullCopyAdjustLC_input(const char* text, const char* to_code);

/// Whether texts in this code set can be converted to UTF-8.
bool IsValidUXLocale(const char* from_code);

}  // namespace zr4
