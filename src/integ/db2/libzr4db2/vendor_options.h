// The options block, which the suite's DB2 agent gives to DB2 and DB2 passes on to sqluvint.
#pragma once

#include <cstdint>
#include <optional>

#include "lib/cmn/base/memory.h"
#include "platform/db2.h"

namespace zr4 {

/// A copy of what the block says. DB2's own is only read, and only during sqluvint.
struct VendorOpts {
  Vector<Text> variables;  ///< "NAME=value"; they may hold secrets.
  Text barList;            ///< The name of the backup specification.
  Text restoreHost;        ///< When not empty, these two take the place of the image's own.
  Text restoreInstance;
  std::int32_t mode = 0;
  std::int32_t backupType = 0;
  Text dataTree;
};

/// Nothing, and a line in "debug.log", when there is no block or it lacks a part.
std::optional<VendorOpts> ReadVendorOpts(const Init_input& input);

/// Puts the variables into the process's environment, where they stay.
void ExportVariables(const VendorOpts& options);

}  // namespace zr4
