// Configurations hold passwords. These are the ways to trace a variant without showing them.
#pragma once

#include <string_view>

#include "lib/xtra/variant/variant.h"

namespace zr4 {

/// What traces and error texts show in place of a secret.
inline constexpr const char* kHiddenSecret = "****";

/// Whether a key, or a text with keys in it, speaks of a password or another secret.
bool MentionsSecret(std::string_view text);

/// The text form with the value of every such key hidden; null for the empty value.
OwnedText CmnVarPackForTrace(const CmnVar* var);

void CmnVarDbgDump(int level, const CmnVar* var);

}  // namespace zr4
