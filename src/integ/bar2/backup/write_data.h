// The ways to hand over the data of the open item. After a failure the item must still be ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/context/results.h"
#include "platform/codecs.h"

namespace zr4 {

/// Copies the bytes into the shared block. Gives their number, or a failure; never fewer.
int ZR4_WriteItemData(BarContext* context, std::span<const std::byte> data);

/// Sends data that lies in the caller's own shared memory, which the media agent finds by `key`.
/// That memory must be of ZR4_MABlockSize, and the data no nearer its start than ZR4_DARecOffset;
/// the bytes before the data are overwritten. Where a block cannot travel as it is (a media agent
/// elsewhere, a codec, no place for a record's head), the data is copied. Gives `data_size`.
int ZR4_WriteItemData_NMC(BarContext* context, std::uint32_t key, std::byte* base,
                          std::size_t data_offset, std::size_t memory_size, std::size_t data_size);

/// Has `read` fill one record after the other in the shared block, or feed the compression library,
/// until it gives 0. Its last argument is `context` as given here.
int ZR4_BackupItemCB(BarContext* context, DcCallback read);

/// Runs the compression library over an item's data, which `read` gives, into BDcWrite; `argument`
/// goes to both. The library's result, 0 on success; bar::kFailed when the library succeeded but
/// a write of its output failed, since to the library that is only a write that took nothing.
int CompressItemData(BarContext& context, DcCallback read, void* argument);

/// Takes the compression library's output, and counts it in the context's bytes written. Gives the
/// bytes taken: 0 after a failure, which it records in the context's transfer.
int BDcWrite(void* data, int length, void* context);

}  // namespace zr4
