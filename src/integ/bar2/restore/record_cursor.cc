#include "integ/bar2/restore/record_cursor.h"

#include <optional>

#include "da/dacmn/restore_buffers.h"
#include "integ/bar2/session/exchange.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/diag/report.h"
#include "lib/zr4df/admission.h"
#include "platform/codecs.h"

namespace zr4 {
namespace {

bool CanUndo(const BarCodecs& codecs, std::int32_t coding) {
  if (coding == kCodingEncrypted) return codecs.keyReady;
  return coding == kCodingPlain || (codecs.encode && coding == codecs.coding);
}

void Undo(const BarCodecs& codecs, std::int32_t coding, std::span<std::byte> data) {
  const auto length = static_cast<int>(data.size());
  if (coding == kCodingEncrypted) {
    DaeDecryptData(codecs.daeCtx, data.data(), length);
  } else if (coding != kCodingPlain) {
    DeDecode(data.data(), length);
  }
}

/// What stands between the record's data and its reader; null when nothing does.
const char* Obstacle(const BarCodecs& codecs, const DaDataRecord& record,
                     std::int32_t compression) {
  if (CanUndo(codecs, record.coding)) {
    return record.compression == compression ? nullptr : "compressed in a way not offered here";
  }
  return record.coding == kCodingEncrypted ? "encrypted, and no valid encryption record precedes it"
                                           : "encoded in a way not offered here";
}

void ReportObstacle(const BarSessionOpts& object, const char* obstacle) {
  const Text report = Formatted(
      "\tCannot restore \"%s\" of %s: its data is %s.\n"
      "\tCheck the options with which it was backed up, or restore another version.\n",
      object.itemName, object.objectName, obstacle);
  ErhFullReportM(__func__, ErhLevel::kCritical, report.c_str());
}

bool IsOfOpenItem(const BarSessionOpts& object, std::uint32_t item_id) {
  if (item_id == object.itemSequence) return true;
  DbgTrace(dbg::kUnexpected, "[%s] Mismatched itemID: record=%u, session=%u", __func__, item_id,
           object.itemSequence);
  return false;
}

/// The place that a record other than one of data marks; none for those that mean nothing within an
/// item.
std::optional<ItemPlace> PlaceMarkedBy(const BarSessionOpts& object, const DaRecordHeader& record) {
  const DaRecordKind kind = record.kind;
  switch (kind) {
    case DA_REC_OBJ_END:
    case DA_REC_OBJ_ERR:
      return IsOfOpenItem(object, RecordAs<DaItemEndRecord>(record).itemId) ? ItemPlace::kItemEnd
                                                                            : ItemPlace::kFailed;
    case DA_REC_OBJ_ATTR:
    case DA_REC_OBJ_NOCAT:
    case DA_REC_OBJ_NT_ATTR:
    case DA_REC_OBJ_NT_NOCAT:
    case DA_REC_END:
      DbgTrace(dbg::kUnexpected, "[%s] Unexpected record type %d", __func__, kind);
      return kind == DA_REC_END ? ItemPlace::kObjectEnd : ItemPlace::kFailed;
    default:
      DbgTrace(dbg::kIntegration, "[%s] Skipping record type %d.", __func__, kind);
      return std::nullopt;
  }
}

enum class Goal { kData, kEnd };

ItemPlace Seek(BarContext& context, Goal goal) {
  const BarSessionOpts& object = context.sessionOpts;
  for (; object.record.current != nullptr; ZR4_RbmNextRecord(&context)) {
    const DaRecordHeader& record = *object.record.current;
    if (goal == Goal::kData && record.kind == DA_REC_OBJ_DATA) {
      if (!IsOfOpenItem(object, RecordAs<DaDataRecord>(record).itemId)) return ItemPlace::kFailed;
      if (object.record.bytesLeft > 0) return ItemPlace::kData;
    } else if (const std::optional<ItemPlace> place = PlaceMarkedBy(object, record)) {
      return *place;
    }
  }
  DbgTrace(dbg::kIntegration, "[%s] Null record. ts->sessionOpts.recPtr: NULL", __func__);
  return ItemPlace::kFailed;
}

}  // namespace

void ZR4_RbmNextRecord(BarContext* context) {
  BarCodecs& codecs = context->sessionOpts.codecs;
  BarRecordBuffer& cursor = context->sessionOpts.record;
  cursor = {.current = RbmRead()};
  if (cursor.current == nullptr) return;

  // What follows such a record belongs to its key, not to the one that the library holds.
  if (cursor.current->kind == DA_REC_OBJ_CRYPT) codecs.keyReady = false;
  if (cursor.current->kind != DA_REC_OBJ_DATA) return;

  auto& record = RecordAs<DaDataRecord>(*cursor.current);
  const std::span<std::byte> data = DataOf(record);
  cursor.recSize = record.header.length;
  cursor.bytesLeft = data.size();
  if (CanUndo(codecs, record.coding)) Undo(codecs, record.coding, data);
  ZR4_UpdateStatus(context, std::ssize(data), StatusUpdate::kWhenDue);
}

ItemPlace PeekItemData(BarContext& context, std::span<std::byte>& data, std::int32_t compression) {
  const ItemPlace place = SeekItemData(context);
  if (place != ItemPlace::kData) return place;

  BarSessionOpts& object = context.sessionOpts;
  auto& record = RecordAs<DaDataRecord>(*object.record.current);
  if (const char* obstacle = Obstacle(object.codecs, record, compression)) {
    ReportObstacle(object, obstacle);
    object.record = {};  // As after a failure of the stream: not even the item's end is reached.
    return ItemPlace::kFailed;
  }
  data = DataOf(record).last(object.record.bytesLeft);
  return ItemPlace::kData;
}

void ConsumeItemData(BarContext& context, std::size_t length) {
  BarRecordBuffer& cursor = context.sessionOpts.record;
  cursor.bytesLeft -= length;
  if (cursor.bytesLeft == 0) ZR4_RbmNextRecord(&context);
}

ItemPlace SeekItemData(BarContext& context) { return Seek(context, Goal::kData); }

ItemPlace SeekItemEnd(BarContext& context) { return Seek(context, Goal::kEnd); }

}  // namespace zr4
