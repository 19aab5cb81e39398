// The name under which the suite keeps a backup object: "05 host:/mount/point // label".
#pragma once

#include <cstddef>
#include <span>

#include "lib/cmn/base/fixed_text.h"

namespace zr4 {

inline constexpr std::size_t kMaxLabelLength = 80;
using LabelText = FixedText<kMaxLabelLength>;

/// Holds a name made of any type, a HostName, a PathText and a label; and its user form.
using ObjectNameText = FixedText<1199>;

/// The label is cut to its limit. 0, or -1 when the name does not fit `out`.
int StrToObjectNameEx(int type, const char* host, const char* mount, const char* label,
                      std::span<char> out);
/// The same with the mount point cleaned.
int StrToObjectName(int type, const char* host, const char* mount, const char* label,
                    std::span<char> out);

/// Stores the parts that are asked for; pass null or `{}` for the others. 0, or -1 with the reason
/// in the debug log.
int StrFromObjectName(int* type, std::span<char> host, std::span<char> mount, std::span<char> label,
                      const char* name);

/// host:/mount/point "label". 0, or -1 when the name does not read.
int StrObjectNameToUserObjectName(std::span<char> out, const char* name);

}  // namespace zr4
