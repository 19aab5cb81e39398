/*
 * Hands out room for data records and commits them, with the data encrypted or encoded in place.
 * The one pending record is in sessionOpts.record: ReserveDataRecord sets it and ZR4_BmWriteData
 * takes it out again. ZR4_SetDADataRec and ZR4_BmWrite serve records laid out by hand and leave
 * that state alone.
 */
#include "integ/bar2/backup/data_record.h"

#include <utility>

#include "da/dacmn/backup_buffers.h"
#include "da/dacmn/record_writers.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/session/exchange.h"
#include "integ/bar2/trace_levels.h"
#include "platform/codecs.h"

namespace zr4 {

std::span<std::byte> ReserveDataRecord(BarContext& context, Where caller) {
  // Has to come first, as the new record overwrites the only note of the pending one.
  if (!CommitPendingData(context)) return {};

  const std::span<std::byte> room = RmGetObjDataBuf(MAX_REC_SIZE);
  if (room.empty()) {
    DbgTrace(dbg::kIntegration,
             "[%s] RmGetObjDataBuf returned NULL. Error: %s\n\tMAX_REC_SIZE: %zu\n"
             "\tts->sessionOpts.recSize: %zu\n",
             caller.function, ErhErrnoToText(), MAX_REC_SIZE, room.size());
  }
  // With bytesLeft equal to recSize nothing counts as pending, so an unused or empty room is
  // simply dropped later.
  context.sessionOpts.record = {
      .recSize = room.size(), .bytesLeft = room.size(), .recPtr = room.data()};
  return room;
}

bool ZR4_BmWriteData(BarContext* context, std::size_t length, std::uint64_t item_offset) {
  const ApiCall call(context);
  if (!call.HasContext()) return false;
  BarSessionOpts& object = call->sessionOpts;
  // Clears the pending record before the write, so it cannot be committed twice, even after a
  // failure. The length must not exceed the reserved room.
  const std::span<std::byte> data(std::exchange(object.record, {}).recPtr, length);
  const std::int32_t compression = object.codecs.itemCompressed ? object.codecs.compression : 0;

  ZR4_UpdateStatus(call.context(), std::ssize(data), StatusUpdate::kWhenDue);
  // Works in place, so it has to run exactly once and before the record is committed.
  ApplyCoding(*call, data);
  if (RmWriteObjData(data, object.itemSequence, item_offset, compression, object.codecs.coding)) {
    return true;
  }
  DbgTrace(dbg::kIntegration, "[%s] RmWriteObjData(%p, %u, %zu, %lu, %d, %d) failed. Error: %s",
           __func__, data.data(), object.itemSequence, length, item_offset, compression,
           object.codecs.coding, ErhErrnoToText());
  return false;
}

bool HasPendingData(const BarContext& context) {
  const BarRecordBuffer& pending = context.sessionOpts.record;
  return pending.bytesLeft < pending.recSize;
}

bool CommitPendingData(BarContext& context) {
  BarRecordBuffer& pending = context.sessionOpts.record;
  if (!HasPendingData(context)) {
    pending = {};
    return true;
  }
  // With a room of 1000 bytes and 300 left, the first 700 are committed.
  return ZR4_BmWriteData(&context, pending.recSize - pending.bytesLeft, 0);
}

void ApplyCoding(BarContext& context, std::span<std::byte> data) {
  const BarCodecs& codecs = context.sessionOpts.codecs;
  const auto length = static_cast<int>(data.size());
  // Encryption takes precedence; with neither setting the data stays as it is.
  if (codecs.encrypt != 0) {
    DaeEncryptData(codecs.daeCtx, data.data(), length);
  } else if (codecs.encode) {
    DeEncode(data.data(), length);
  }
}

void ZR4_SetDADataRec(std::span<std::byte> record, std::uint32_t item_id, std::uint64_t item_offset,
                      std::size_t data_length, std::uint16_t data_offset, std::int32_t compression,
                      std::int32_t coding) {
  PlaceRecord(record.data(), RmNextDataHead(record.size(), item_id, item_offset, data_length,
                                            data_offset, compression, coding));
}

bool ZR4_BmWrite(BarContext* context, std::size_t data_length, std::size_t record_length) {
  const ApiCall call(context);
  if (!call.HasContext()) return false;
  // Counts the data without its head, and does so before the write, so a failed write is counted
  // too.
  ZR4_UpdateStatus(call.context(), static_cast<std::int64_t>(data_length), StatusUpdate::kWhenDue);
  if (BmWrite(record_length)) return true;
  DbgTrace(dbg::kIntegration, "[%s] BmWrite(%zu) failed.", __func__, record_length);
  return false;
}

}  // namespace zr4
