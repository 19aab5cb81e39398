// The ways to take the data of the open item. They deliver the bytes that were backed up or fail:
// data that this process cannot decrypt, decode or decompress is a failure.
#pragma once

#include <cstddef>
#include <span>

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/context/results.h"
#include "platform/codecs.h"

namespace zr4 {

/// Gives the number of bytes copied, which is less than the buffer holds only at the item's end.
int ZR4_ReadItemData(BarContext* context, std::span<std::byte> buffer);

/// Hands each record's data to `write` in place, or through the decompression library. Its last
/// argument is `context` as given here. It answers a positive number to go on, 0 to pass over the
/// rest of the item, and a negative one to fail the call with bar::kSystemFailure.
int ZR4_RestoreItemCB(BarContext* context, DcCallback write);

/// Feeds the decompression library, and counts in the context's bytes read. Gives the bytes read: 0
/// at the end, and after a failure, which the next read of the item meets again.
int RDcRead(void* data, int length, void* context);

}  // namespace zr4
