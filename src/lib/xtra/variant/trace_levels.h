#pragma once

namespace zr4::dbg {

inline constexpr int kVariantSyntax = 30;

}  // namespace zr4::dbg
