#pragma once

#include "lib/cmn/diag/trace.h"

namespace zr4::dbg {

inline constexpr int kCsaFailure = 4;
inline constexpr int kCsaMessages = 20;
inline constexpr int kCsaRetry = 22;
inline constexpr int kCsaBinding = 23;
inline constexpr int kCsaAdministration = 30;

/// A text that may be null, as the client's traces show it.
constexpr const char* OrNullMark(const char* text) { return text != nullptr ? text : "<null>"; }

}  // namespace zr4::dbg
