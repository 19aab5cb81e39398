/*
 * Delivers the open item's data either copied into a caller's buffer or handed to a callback
 * record by record. Both ways peek at what is left of the current data record and consume what
 * they took, so the position lives in the context and carries over between calls. For records in
 * the session's compression, the callback way passes the item to the decompression library, which
 * fetches its input through RDcRead.
 */
#include "integ/bar2/restore/read_data.h"

#include <algorithm>
#include <utility>

#include "da/dacmn/restore_buffers.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/restore/record_cursor.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/base/bulk_copy.h"
#include "lib/zr4df/records.h"

namespace zr4 {
namespace {

/// The calls whose steps the helpers below are, in whose names they trace and report. The
/// decompression library's reads are reads of ZR4_ReadItemData too.
constexpr const char* kReadItemData = "ZR4_ReadItemData";
constexpr const char* kRestoreItemCB = "ZR4_RestoreItemCB";

int ResultAt(ItemPlace place) { return place == ItemPlace::kItemEnd ? bar::kOk : bar::kFailed; }

// Fills the buffer across record boundaries. With room for 100 bytes and records of 60 and 70, it
// takes 60 and 40, and the next call starts with the 30 left over.
int CopyItemData(BarContext& context, std::span<std::byte> buffer, std::int32_t compression) {
  const NoticeBatch batch = RbmBatchNotices();
  std::span<std::byte> room = buffer;
  while (!room.empty()) {
    std::span<std::byte> data;
    const ItemPlace place = PeekItemData(context, data, InNameOf(kReadItemData), compression);
    if (place == ItemPlace::kItemEnd) break;
    if (place != ItemPlace::kData) return bar::kFailed;

    const std::size_t length = std::min(data.size(), room.size());
    CopyBulk(room.data(), data.data(), length);
    room = room.subspan(length);
    ConsumeItemData(context, length);
  }

  // A caller who knows the item's size will not ask again.
  if (!HasRecord(context, InNameOf(kReadItemData))) return bar::kFailed;
  return static_cast<int>(buffer.size() - room.size());
}

int Read(ApiCall& call, std::span<std::byte> buffer, std::int32_t compression) {
  if (!call.InMode(BarMode::kRestoreItem) ||
      !call.Requires(buffer.data() != nullptr, "bufPtr != ((void *)0)") ||
      !call.Requires(std::in_range<int>(buffer.size()), "bufSize <= INT_MAX")) {
    return call.result();
  }
  ErhClearErrorM();
  return call.Finish(CopyItemData(*call, buffer, compression));
}

bool IsForDecompression(const BarSessionOpts& object) {
  // Needs the cursor on a data record, as SeekItemData leaves it when it gives kData.
  return object.codecs.compress &&
         RecordAs<DaDataRecord>(*object.record.current()).compression == object.codecs.compression;
}

int Decompress(BarContext& context, DcCallback write, void* argument) {
  // RDcRead adds to this count, so it starts anew for each item.
  context.transfer.bytesRead = 0;
  if (DcDecompress2(RDcRead, write, argument) == 0) return bar::kFailed;
  // To the library a read that failed is the end of the data, so its success says that the item
  // came back whole only when the item's own end has been reached.
  return ResultAt(SeekItemData(context, InNameOf(kRestoreItemCB)));
}

int HandOverRecords(BarContext& context, DcCallback write, void* argument) {
  const Where caller = InNameOf(kRestoreItemCB);
  ItemPlace place = SeekItemData(context, caller);
  for (; place == ItemPlace::kData; place = SeekItemData(context, caller)) {
    if (IsForDecompression(context.sessionOpts)) return Decompress(context, write, argument);

    std::span<std::byte> data;
    if (PeekItemData(context, data, caller) != ItemPlace::kData) return bar::kFailed;
    const int answer = write(data.data(), static_cast<int>(data.size()), argument);
    if (answer < 0) {
      DbgTrace(dbg::kIntegration, "[%s] write callback failed: error=%d", kRestoreItemCB, answer);
      return bar::kSystemFailure;
    }
    // The current record is left unconsumed, as the seek for the end steps over data records by
    // itself.
    if (answer == 0) return ResultAt(SeekItemEnd(context, caller));
    ConsumeItemData(context, data.size());
  }
  return ResultAt(place);
}

}  // namespace

int ZR4_ReadItemData(BarContext* context, std::span<std::byte> buffer) {
  ApiCall call(context);
  // With 0, a record marked with any other compression fails the read instead of giving out
  // compressed bytes.
  return Read(call, buffer, /*compression=*/0);
}

int ZR4_RestoreItemCB(BarContext* context, DcCallback write) {
  ApiCall call(context);
  if (!call.InMode(BarMode::kRestoreItem) ||
      !call.Requires(write != nullptr, "CBWrite != ((void *)0)")) {
    return call.result();
  }
  ErhClearErrorM();
  return call.Finish(HandOverRecords(*call, write, context));
}

int RDcRead(void* data, int length, void* context) {
  ApiCall call(static_cast<BarContext*>(context));
  if (!call.HasContext()) return call.result();

  // A negative length becomes a size above INT_MAX, which Read refuses, so the answer is 0.
  const std::span buffer(static_cast<std::byte*>(data), static_cast<std::size_t>(length));
  // Passing the session's compression lets the records through still compressed. A failure is
  // raised to 0, so it does not lower the count of bytes read.
  const int count = std::max(Read(call, buffer, call->sessionOpts.codecs.compression), 0);
  call->transfer.bytesRead += count;
  return count;
}

}  // namespace zr4
