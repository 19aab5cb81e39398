// From an item's encryption record to its key.
#pragma once

#include "integ/bar2/context/bar_context.h"
#include "lib/zr4df/records.h"

namespace zr4 {

/// Has the encryption library, which must be running, fetch the key that the record names, and
/// checks that it is the one that the backup used. 0 or bar::kFailed.
int ZR4_ProcessEncryptMetaData(BarContext* context, const DaCryptRecord& record);

}  // namespace zr4
