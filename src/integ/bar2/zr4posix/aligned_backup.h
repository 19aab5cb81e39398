// The backup of a file into records whose data lies on the block boundaries of its file system.
#pragma once

#include <cstddef>

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/context/results.h"

namespace zr4 {

struct ZR4_Item;

enum class DataAlignment { kNone = 0, kFileSystemBlock = 1 };

/// Makes the file the data of the open item, and copies its status into `item`. Blocks too large
/// for the stream go unaligned. 0 or -1; bar::kBadArgument or bar::kNoContext for a bad call.
int ZR4_BackupFileItemAl(BarContext* context, const char* path, ZR4_Item* item,
                         DataAlignment alignment);

/// The block size of the file system that holds the path; 1 when it cannot be had.
std::size_t GetBlockSize(const char* path);

}  // namespace zr4
