// The start and the end of an item in the open restore object. read_data.h reads its data.
#pragma once

#include <cstddef>
#include <span>

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/context/results.h"
#include "integ/bar2/query/item.h"
#include "lib/zr4df/records.h"

namespace zr4 {

/// ZR4_EndItemRestore's failure when the stream broke off before the item's end.
inline constexpr int kStreamBrokeOff = -1;

/// Describes the next item in `item`; bar::kEndOfData when there is none. `name` must be null.
/// With a buffer and a place for their size it also hands over the item's extended attributes, and
/// fails if they do not fit.
int ZR4_StartItemRestoreEx(BarContext* context, const char* name, ZR4_Item* item,
                           std::span<std::byte> extended_attributes = {},
                           std::size_t* extended_size = nullptr);

/// Passes over unread data, and gives the code with which the item's backup ended. bar::kEndOfData
/// when the object ends first. The item is over whatever the result.
int ZR4_EndItemRestore(BarContext* context, int* completion_code);

/// Whether the backup of the item just ended had succeeded. The code alone does not tell: an error
/// record may carry 0.
bool ItemWasBackedUpWhole(const BarContext& context);

/// The item's name pointer is the context's, valid until the next item. 0, or bar::kNoContext.
int ZR4_ReadObjAttr(BarContext* context, const DaAttrRecord& record, ZR4_Item& item);
int ZR4_ReadNtObjAttr(BarContext* context, const DaNtAttrRecord& record, ZR4_Item& item);

}  // namespace zr4
