#pragma once

#include "integ/bar2/context/bar_context.h"
#include "platform/db2.h"

namespace zr4 {

/// Takes the protection from the newest version of each of an image's objects, so that the suite
/// may expire them. 0 when that was done for all; -1 otherwise, and when there is no such image.
int DeleteImage(BarContext* context, const DB2_info& db2);

}  // namespace zr4
