// A file's type and permissions as a listing shows them.
#pragma once

#include "lib/cmn/os/file_status.h"

namespace zr4 {

/// In StrRWX's flags: the mode holds Windows file attributes.
inline constexpr unsigned kWindowsAttributes = 16;

/// "drwxr-xr-x", or "RHSAC" for Windows attributes. Valid until the next call.
const char* StrRWX(FileType kind, unsigned flags, unsigned mode);

}  // namespace zr4
