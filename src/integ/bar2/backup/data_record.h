// The data record that is being filled in the shared block, for those who produce an item's data in
// place. None checks the call order, and those that take the context by reference do not check it.
//
//   const std::span<std::byte> room = ReserveDataRecord(context, where);
//   ... put `length` bytes into the room ...
//   ZR4_BmWriteData(&context, length, offset);
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "integ/bar2/context/bar_context.h"
#include "lib/cmn/base/where.h"

namespace zr4 {

/// The most data that one record carries.
inline constexpr std::size_t MAX_REC_SIZE = std::size_t{1} << 20;

/// Makes a new record the pending one, behind any data that was pending, and gives its room: empty
/// on failure. A room that stays unused needs no undoing. It traces in the name of the caller's
/// call of the API.
std::span<std::byte> ReserveDataRecord(BarContext& context, Where caller);

/// Counts, encrypts or encodes, and commits the first `length` bytes of the pending record.
/// `item_offset` is their place in the item, or 0 from a writer that does not count. False also
/// without a context.
bool ZR4_BmWriteData(BarContext* context, std::size_t length, std::uint64_t item_offset);

/// Whether ZR4_WriteItemData has left data pending.
bool HasPendingData(const BarContext& context);
/// Commits what it has left. Due before any record is written by hand.
bool CommitPendingData(BarContext& context);

// For a data record that is laid out by hand, in room from BmAlloc.

/// Encrypts or encodes the data in place, if the object asks for it.
void ApplyCoding(BarContext& context, std::span<std::byte> data);

/// Fills the head of the record, which is as long as `record`.
void ZR4_SetDADataRec(std::span<std::byte> record, std::uint32_t item_id, std::uint64_t item_offset,
                      std::size_t data_length, std::uint16_t data_offset, std::int32_t compression,
                      std::int32_t coding);

/// Counts the data and commits the record. False also without a context.
bool ZR4_BmWrite(BarContext* context, std::size_t data_length, std::size_t record_length);

}  // namespace zr4
