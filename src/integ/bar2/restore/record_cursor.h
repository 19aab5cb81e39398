// The place in the restore stream, for those who use an item's data where it lies. The current
// record is always the one behind what has been consumed. The calls that take the context by
// reference check neither it nor the call order.
//
//   std::span<std::byte> data;
//   while (PeekItemData(context, data, where) == ItemPlace::kData) {
//     ... use the data ...
//     ConsumeItemData(context, data.size());
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "integ/bar2/context/bar_context.h"
#include "lib/cmn/base/where.h"

namespace zr4 {

/// Makes the next record the current one, with its data decrypted or decoded where that is
/// possible. When the stream fails there is no current record. 0, or bar::kNoContext.
int ZR4_RbmNextRecord(BarContext* context);

enum class ItemPlace {
  kData,       ///< A data record of the open item, with bytes left.
  kItemEnd,    ///< Its end record or its error record.
  kObjectEnd,  ///< The object ends within the item: a failure too.
  kFailed,     ///< It stays so for the rest of the item.
};

/// Whether the stream has a current record. When it has none, the caller's call of the API says so
/// if its trace has words for it.
bool HasRecord(const BarContext& context, Where caller);

/// Moves on to the open item's next data, or to its end. The data is what is left of one record, in
/// the shared buffer, and valid until it has been consumed. Data that is still encrypted or
/// encoded, or whose compression code is not the one given, is reported and fails. Traces and
/// reports are in the name of the caller's call of the API.
ItemPlace PeekItemData(BarContext& context, std::span<std::byte>& data, Where caller,
                       std::int32_t compression = 0);

/// Takes the first `length` bytes of that data. A failure to read on shows at the next peek.
void ConsumeItemData(BarContext& context, std::size_t length);

/// Moves on as PeekItemData does, and leaves the data's form to the caller.
ItemPlace SeekItemData(BarContext& context, Where caller);
/// Passes over all data, so it never gives ItemPlace::kData.
ItemPlace SeekItemEnd(BarContext& context, Where caller);

}  // namespace zr4
