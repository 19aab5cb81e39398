#pragma once

namespace zr4 {

/// In StrRWX's flags: the mode holds Windows file attributes.
inline constexpr unsigned kWindowsAttributes = 16;

/// "drwxr-xr-x", or "RHSAC" for Windows attributes. `kind` is the type code of a file status.
/// Valid until the next call.
const char* StrRWX(int kind, unsigned flags, unsigned mode);

}  // namespace zr4
