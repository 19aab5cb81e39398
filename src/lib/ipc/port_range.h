#pragma once

#include "lib/cmn/base/fixed_text.h"

namespace zr4 {

/// The ports on which this program may listen: its entry in ZR4PORTRANGESPEC, such as
/// "DB2RELAY:7000-7009;xNET:7010-7019" (after an x, a part of the name is enough), else
/// ZR4PORTRANGE, such as "7000-7099". 1 with both ports set, 0 when there is no range, -1 when the
/// setting is invalid.
int IpcGetPortRange(int& first, int& last);

void GetRealProgname(NameText& name);

}  // namespace zr4
