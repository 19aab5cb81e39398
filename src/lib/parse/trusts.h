// The cell's trusts file: groups of hosts that trust each other, such as { db1 db2 standby }.
#pragma once

#include "lib/xtra/containers/argv_list.h"

namespace zr4 {

/// A flag: the list begins with the host itself.
inline constexpr unsigned kTrustsWithHost = 0x1;

/// Appends the other members of every group that holds `host`, and tells whether there were any.
/// Without a host, appends the members of the first group.
bool ParseTrustsBuffer(const char* text, const char* host, unsigned flags, ArgvList& list);

/// The same for a file in cmnKivConfig. One that is missing holds no groups and is no error.
bool ParseTrustsFile(const char* name, const char* host, unsigned flags, ArgvList& list);

bool HostInArgvList(const char* host, const ArgvList& list);

}  // namespace zr4
