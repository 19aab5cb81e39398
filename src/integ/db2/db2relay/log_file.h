// A log file, and the names under which the suite keeps it.
#pragma once

#include <optional>

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// The texts are borrowed, and none is null.
struct LogFile {
  const char* instance;
  const char* database;
  const char* path;
};

/// Its place among all that is backed up: "/instance/database/ArchivedLogs/path" and an end mark.
Text LogTree(const LogFile& log);

/// The name of its item, by which a retrieve finds it; empty when the IDB cannot hold that name.
Text LogItemName(const LogFile& log);

/// The mount point of its object. The set number tells the objects of one session apart.
Text LogMountPoint(const LogFile& log, int set_number);

/// The set number in a mount point of the same instance and database; nothing for any other.
std::optional<int> SetNumberIn(const char* mount_point, const LogFile& log);

}  // namespace zr4
