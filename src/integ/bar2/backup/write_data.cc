/*
 * Turns the data of the open backup item into records for the media agent: copied from the caller,
 * sent from where it lies in the caller's shared memory, or pulled from a callback. The copying
 * call keeps a partly filled record in the context between calls, so the in-place path commits
 * that record before it sends its own block. The pulling call lets the callback fill reserved
 * records directly, or runs it through the compression library, whose output returns through
 * BDcWrite to the copying call.
 */
#include "integ/bar2/backup/write_data.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "da/dacmn/backup_buffers.h"
#include "da/dacmn/dacmn_context.h"
#include "integ/bar2/backup/data_record.h"
#include "integ/bar2/bar_messages.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/session/exchange.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/base/bulk_copy.h"
#include "lib/cmn/diag/report.h"
#include "lib/zr4df/records.h"

namespace zr4 {
namespace {

/// The calls whose steps the helpers below are, in whose names they trace and report.
constexpr const char* kWriteItemDataNmc = "ZR4_WriteItemData_NMC";
constexpr const char* kBackupItemCB = "ZR4_BackupItemCB";

/// Data in the caller's shared memory.
struct SharedData {
  // Filled by position in ZR4_WriteItemData_NMC, whose own parameters have the offset before the
  // memory size; another order of the sizes here would still compile.
  std::uint32_t key;
  std::byte* base;
  std::size_t memorySize;
  std::size_t offset;
  std::size_t size;
};

bool FitsBlock(const BarSessionOpts& object, const SharedData& data) {
  if (std::cmp_less(data.offset, object.daRecOffset)) {
    DbgTrace(dbg::kIntegration, "[%s] dataOffset is smaller that daRecOffset", kWriteItemDataNmc);
    return false;
  }
  // The offset is checked first, so the subtraction cannot wrap, while offset + size could. In
  // 1000 bytes of memory with an offset of 600, a size of 400 passes and 401 fails.
  if (data.offset > data.memorySize || data.size > data.memorySize - data.offset) {
    DbgTrace(dbg::kIntegration,
             "[%s] insufficient shared memory size, required: size + offset = %zu + %zu",
             kWriteItemDataNmc, data.size, data.offset);
    return false;
  }
  if (std::cmp_not_equal(data.memorySize, object.maBlockSize)) {
    DbgTrace(dbg::kIntegration, "[%s] shmemSize != maBlkSize", kWriteItemDataNmc);
    return false;
  }
  return true;
}

// FitsBlock must have passed: with an offset below daRecOffset the unsigned subtraction would
// wrap.
std::size_t OffsetInRecord(const BarSessionOpts& object, const SharedData& data) {
  return data.offset - static_cast<std::size_t>(object.daRecOffset);
}

/// The caller's data is not ours to encrypt or encode, nor to overwrite with the record's head.
bool CanTravelInPlace(const BarSessionOpts& object, const SharedData& data) {
  const std::size_t offset = OffsetInRecord(object, data);
  // The record's head must fit before the data, and it carries the distance in 16 bits: with a
  // daRecOffset of 100, plain data at 65635 gives 65535 and travels, while data at 65636 is
  // copied.
  return object.codecs.coding == kCodingPlain && offset >= sizeof(DaDataRecord) &&
         offset <= std::numeric_limits<std::uint16_t>::max();
}

bool SendInPlace(BarContext& context, const SharedData& data) {
  const BarSessionOpts& object = context.sessionOpts;
  const std::span<std::byte> record = BmAllocShm(data.base, data.key);
  if (record.empty()) {
    DbgTrace(dbg::kIntegration, "[%s] BMAlloc returned NULL.", kWriteItemDataNmc);
    return false;
  }
  ZR4_SetDADataRec(record, object.itemSequence, /*item_offset=*/0, data.size,
                   static_cast<std::uint16_t>(OffsetInRecord(object, data)), /*compression=*/0,
                   kCodingPlain);
  return ZR4_BmWrite(&context, data.size, record.size());
}

int FailNoCopyWrite() {
  ErhTell({ErhLevel::kMajor, InNameOf(kWriteItemDataNmc)}, msg::kNoCopyWriteFailed);
  return bar::kFailed;
}

// A record is reserved before the callback is asked, so the callback writes straight into it; the
// one reserved when it gives 0 is not sent. Reads of 1000 and 500 bytes go out with offsets 0 and
// 1000.
int FillRecords(BarContext& context, DcCallback read, void* argument) {
  for (std::uint64_t offset = 0;;) {
    const std::span<std::byte> room = ReserveDataRecord(context, InNameOf(kBackupItemCB));
    if (room.empty()) return bar::kFailed;

    const int filled = read(room.data(), static_cast<int>(room.size()), argument);
    if (filled == 0) break;
    if (filled < 0 || filled > std::ssize(room)) {
      DbgTrace(dbg::kIntegration, "[%s] Callback failed (%d).", kBackupItemCB, filled);
      return bar::kFailed;
    }

    const auto length = static_cast<std::size_t>(filled);
    if (!ZR4_BmWriteData(&context, length, offset)) return bar::kFailed;
    offset += length;
  }
  ZR4_UpdateStatus(&context, 0, StatusUpdate::kForced);
  return bar::kOk;
}

int Compress(BarContext& context, DcCallback read, void* argument) {
  context.transfer.bytesWritten = 0;
  DbgTrace(dbg::kIntegration, "[%s] Compressing data...", kBackupItemCB);
  const int result = CompressItemData(context, read, argument);
  // Sent whatever the result, while a failure in FillRecords returns before its status update.
  ZR4_UpdateStatus(&context, 0, StatusUpdate::kForced);

  if (result == 0) return bar::kOk;
  DbgTrace(dbg::kIntegration, "[%s] Compression failed (%d)", kBackupItemCB, result);
  return bar::kFailed;
}

}  // namespace

int ZR4_WriteItemData(BarContext* context, std::span<const std::byte> data) {
  ApiCall call(context);
  if (!call.InMode(BarMode::kBackupItem) ||
      !call.Requires(data.data() != nullptr, "bufPtr != ((void *)0)") ||
      !call.Requires(std::in_range<int>(data.size()), "bufSize <= INT_MAX")) {
    return call.result();
  }
  ErhClearErrorM();

  const NoticeBatch batch = BmBatchNotices();
  BarRecordBuffer& pending = call->sessionOpts.record;
  // A record is sent once it is full, so the last bytes may stay pending after a success. With
  // recSize 1000 and bytesLeft 300, 500 new bytes put 300 at position 700 and send the record; the
  // other 200 open the next one.
  for (std::span<const std::byte> rest = data; !rest.empty();) {
    if (pending.bytesLeft == 0 && ReserveDataRecord(*call, call.where()).empty()) {
      return call.Finish(bar::kFailed);
    }

    const std::size_t length = std::min(pending.bytesLeft, rest.size());
    CopyBulk(pending.recPtr + (pending.recSize - pending.bytesLeft), rest.data(), length);
    pending.bytesLeft -= length;
    rest = rest.subspan(length);

    if (pending.bytesLeft == 0 && !ZR4_BmWriteData(call.context(), pending.recSize, 0)) {
      return call.Finish(bar::kFailed);
    }
  }
  return static_cast<int>(data.size());
}

int ZR4_WriteItemData_NMC(BarContext* context, std::uint32_t key, std::byte* base,
                          std::size_t data_offset, std::size_t memory_size, std::size_t data_size) {
  ApiCall call(context);
  if (!call.InMode(BarMode::kBackupItem) ||
      !call.Requires(base != nullptr, "shmemBasePtr != ((void *)0)")) {
    return call.result();
  }
  const BarSessionOpts& object = call->sessionOpts;
  // Returned without call.Finish, since ZR4_WriteItemData opens an ApiCall on the same context and
  // records the outcome itself.
  const auto copy = [&] { return ZR4_WriteItemData(context, {base + data_offset, data_size}); };

  // A relay, even one to this host, passes on only the blocks of its own segment.
  if (object.maIsLocal == 0 || Dacmn().netIO) {
    DbgTrace(dbg::kIntegration, "[%s] Media agent is not local -> calling ZR4_WriteItemData.",
             __func__);
    return copy();
  }
  // Asked only now because copying needs no key: with a media agent elsewhere, 0 is accepted.
  if (!call.Requires(key != 0, "shmemKey != 0")) return call.result();

  const SharedData data{key, base, memory_size, data_offset, data_size};
  if (!FitsBlock(object, data)) return call.Finish(FailNoCopyWrite());
  if (!CanTravelInPlace(object, data)) return copy();
  ErhClearErrorM();

  if (HasPendingData(*call)) {
    DbgTrace(dbg::kIntegration, "[%s] Flushing data in MA's shared memory.", __func__);
  }
  // Bytes copied by earlier calls must go out before this block, or the item's data would change
  // its order.
  if (!CommitPendingData(*call)) return call.Finish(bar::kFailed);
  return call.Finish(SendInPlace(*call, data) ? static_cast<int>(data_size) : FailNoCopyWrite());
}

int ZR4_BackupItemCB(BarContext* context, DcCallback read) {
  ApiCall call(context);
  if (!call.InMode(BarMode::kBackupItem) ||
      !call.Requires(read != nullptr, "CBRead != ((void *)0)")) {
    return call.result();
  }
  ErhClearErrorM();

  const bool compress = call->sessionOpts.codecs.compress;
  // The callback gets the context as given, which may be null, not the one found. Finish runs
  // after any nested write has recorded its own result, so this call's outcome is the one that
  // stays.
  return call.Finish(compress ? Compress(*call, read, context) : FillRecords(*call, read, context));
}

int CompressItemData(BarContext& context, DcCallback read, void* argument) {
  // BDcWrite only ever sets this flag, so one left from an earlier run would turn a success into a
  // failure.
  context.transfer.writeFailed = false;
  const int result = DcCompress2(read, BDcWrite, argument);
  // To the library a write that failed is only one that took nothing.
  return result == 0 && context.transfer.writeFailed ? bar::kFailed : result;
}

int BDcWrite(void* data, int length, void* context) {
  BarContext* const own = ContextOrOwn(static_cast<BarContext*>(context));
  if (own == nullptr) return bar::kNoContext;

  own->sessionOpts.codecs.itemCompressed = true;
  const std::span bytes(static_cast<const std::byte*>(data), static_cast<std::size_t>(length));
  const int written = ZR4_WriteItemData(own, bytes);
  if (written < 0) own->transfer.writeFailed = true;
  // A negative code must not lower the byte count, so it becomes 0 taken; the flag keeps the
  // failure for CompressItemData.
  const int taken = std::max(written, 0);
  own->transfer.bytesWritten += taken;
  return taken;
}

}  // namespace zr4
