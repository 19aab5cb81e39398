// The form in which a line list's text holds its secrets. There is no key: it keeps them from a
// passing glance, and a scrambled value is as secret as the plain one.
#pragma once

#include <string_view>

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// One word that holds no quote and no dash.
Text PLEncode(std::string_view value);
/// Any text decodes to something, which holds no NUL.
Text PLDecode(std::string_view scrambled);

}  // namespace zr4
