// Folding and comparing host names as texts; nothing here asks the resolver.
#pragma once

#include <cstddef>
#include <span>

namespace zr4 {

/// Copies a name with A to Z in lower case; a null `host` folds the target in place. The length,
/// or 0 when the name fills the target or was cut.
std::size_t HostToLower(std::span<char> target, const char* host);

/// Compares like strcmp, by the case rule that ZR4_HOSTCMPINSENSITIVE chooses at the first call:
/// 0 exact, 1 the locale's, otherwise (the default) ASCII's for names below 64 characters.
int HostStrCmp(const char* a, const char* b);

/// Has the next comparison read ZR4_HOSTCMPINSENSITIVE again.
/// Tests call it; the library does not export it.
[[gnu::visibility("hidden")]] void HostForgetCaseRule();

}  // namespace zr4
