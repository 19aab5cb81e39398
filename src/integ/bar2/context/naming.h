// Names of objects, backup types and trees, and the description of a file as an item.
#pragma once

#include <cstdint>
#include <span>

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/query/item.h"
#include "lib/cmn/os/file_status.h"

namespace zr4 {

/// An empty host stands for this one, and a null label for the application type. The result is the
/// context's, valid until the next call of either; null without a context. A name that is too long
/// comes out empty, which starts no object: cut short, it would be stored and never found again.
const char* ZR4_ObjectnameEx(int type, const char* host, const char* name, const char* label);
const char* ZR4_Objectname(const char* name, const char* host);

/// The backup type's option, such as "-full", or "<unknown>".
const char* ZR4_BackupTypeToText(const char* integration, int backup_type);

/// Appends each tree in double quotes and with slashes for backslashes, and a blank behind it.
void ZR4_ComposeTree(std::span<const Text> trees, Text& text);

/// Gives the size.
std::int64_t ZR4_StatToItem(const CmnFileStat& status, ZR4_Item& item);

}  // namespace zr4
