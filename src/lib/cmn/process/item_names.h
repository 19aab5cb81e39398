// Checks of the names and type numbers under which the cell server keeps configuration. Each gives
// 0, or -1 with the reason in the error record.
#pragma once

#include "lib/cmn/base/fixed_text.h"

namespace zr4 {

/// An item's name must be able to serve as a file name on any platform.
int CmnValidItemName(const char* name);

/// Turns an item kind ("datalist", "schedule", ...) and a typed name ("DB2 nightly") into the
/// integration's group type for that kind, and the item's name.
int CmnItemFromTname(int& type, NameText& name, const char* kind, const char* typed_name);

int CmnValidSingleFile(int type);
int CmnValidGroup(int type);

}  // namespace zr4
