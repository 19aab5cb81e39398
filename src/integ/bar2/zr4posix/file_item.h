// Moves the data of the open item between a file and the stream, with no buffer in between.
//
// Each gives 0 or a failure, and in `size` the bytes moved. With bar::kSystemFailure it is the file
// that failed, and the error record says how. The item must be ended whatever the result.
#pragma once

#include <cstdint>

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/context/results.h"

namespace zr4 {

/// Reads the file from its position to its end.
int ZR4_BackupFileItem(BarContext* context, int fd, std::int64_t* size);

/// The same through the compression library, whose result it gives.
int BackupFileItemCompress(BarContext* context, int fd);

/// Writes at the file's position; when the session asks for a sparse file, at its end. Whether the
/// backup of the item was complete is for ItemWasBackedUpWhole to say.
int ZR4_RestoreFileItem(BarContext* context, int fd, std::int64_t* size);

/// The compression library's callbacks, on the descriptor and the counters of the context's
/// BarTransfer. They give the bytes moved, or a negative number.
int ReadTransferFile(void* data, int length, void* context);
int WriteTransferFile(void* data, int length, void* context);

}  // namespace zr4
