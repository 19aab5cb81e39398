#include "integ/bar2/restore/record_cursor.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "da/dacmn/restore_buffers.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/session/exchange.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/diag/report.h"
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

void ReportObstacle(const BarSessionOpts& object, const char* obstacle, Where caller) {
  const Text report = Formatted(
      "\tCannot restore \"%s\" of %s: its data is %s.\n"
      "\tCheck the options with which it was backed up, or restore another version.\n",
      object.itemName, object.objectName, obstacle);
  ErhFullReportM(caller.function, ErhLevel::kCritical, report.c_str(), InNameOf(caller.function));
}

/// The traces of a record out of its place, in the words of each call: they are what an operator
/// searches for.
struct Wording {
  std::string_view call;
  Format<const char*, int, int> otherItem;
  Format<const char*, int> unexpected;
  Format<const char*, int> skipped;
};

constexpr Wording kWordings[] = {
    {"ZR4_ReadItemData", "[%s] Mismatched ItemID: record=%d, session=%d",
     "[%s] Unexpected record type %d", "[%s] Skipping record type %d."},
    {"ZR4_RestoreItemCB", "[%s] Mismatched itemID: record=%d, session=%d",
     "[%s] Unexpected record type: %d", "[%s] Skipping record type %d"},
    {"ZR4_EndItemRestore", "[%s] Mismatched itemID: record=%d, session=%d",
     "[%s] Unexpected record type: %d", "[%s] Skipping record type %d."},
    {"ZR4_RestoreFileItem", "[%s] Mismatched itemID: record=%d, session=%d",
     "[%s] Unexpected record type %d", "[%s] Skipping record type %d."},
};

/// The first row serves any other caller.
const Wording& WordingOf(Where caller) {
  for (const Wording& wording : kWordings) {
    if (wording.call == View(caller.function)) return wording;
  }
  return kWordings[0];
}

bool IsOfOpenItem(const BarSessionOpts& object, std::uint32_t item_id, Where caller) {
  if (item_id == object.itemSequence) return true;
  DbgTraceAt(caller, dbg::kUnexpected, WordingOf(caller).otherItem, caller.function,
             static_cast<int>(item_id), static_cast<int>(object.itemSequence));
  return false;
}

/// The place that a record other than one of data marks; none for those that mean nothing within an
/// item.
std::optional<ItemPlace> PlaceMarkedBy(const BarSessionOpts& object, const DaRecordHeader& record,
                                       Where caller) {
  const DaRecordKind kind = record.kind;
  switch (kind) {
    case DA_REC_OBJ_END:
    case DA_REC_OBJ_ERR:
      return IsOfOpenItem(object, RecordAs<DaItemEndRecord>(record).itemId, caller)
                 ? ItemPlace::kItemEnd
                 : ItemPlace::kFailed;
    case DA_REC_OBJ_ATTR:
    case DA_REC_OBJ_NOCAT:
    case DA_REC_OBJ_NT_ATTR:
    case DA_REC_OBJ_NT_NOCAT:
    case DA_REC_END:
      DbgTraceAt(caller, dbg::kUnexpected, WordingOf(caller).unexpected, caller.function,
                 static_cast<int>(kind));
      return kind == DA_REC_END ? ItemPlace::kObjectEnd : ItemPlace::kFailed;
    default:
      DbgTraceAt(caller, dbg::kIntegration, WordingOf(caller).skipped, caller.function,
                 static_cast<int>(kind));
      return std::nullopt;
  }
}

enum class Goal { kData, kEnd };

ItemPlace Seek(BarContext& context, Goal goal, Where caller) {
  const BarSessionOpts& object = context.sessionOpts;
  for (; object.record.current() != nullptr; ZR4_RbmNextRecord(&context)) {
    const DaRecordHeader& record = *object.record.current();
    if (goal == Goal::kData && record.kind == DA_REC_OBJ_DATA) {
      if (!IsOfOpenItem(object, RecordAs<DaDataRecord>(record).itemId, caller)) {
        return ItemPlace::kFailed;
      }
      if (object.record.bytesLeft > 0) return ItemPlace::kData;
    } else if (const std::optional<ItemPlace> place = PlaceMarkedBy(object, record, caller)) {
      return *place;
    }
  }
  DbgTrace(dbg::kIntegration, "[%s] Null record. ts->sessionOpts.recPtr: NULL", caller.function);
  return ItemPlace::kFailed;
}

/// Where the data that the copy of a data record describes lies in the shared buffer; none when
/// the copy puts it outside the record, as admission lets no record do.
std::optional<std::span<std::byte>> DataInPlace(DaRecordHeader& record, const DaDataRecord& taken) {
  const std::size_t offset = taken.dataOffset;
  const std::size_t length = taken.DataLength();
  if (offset < offsetof(DaDataRecord, reserved) || offset > taken.header.length ||
      length > taken.header.length - offset) {
    return std::nullopt;
  }
  return std::span(reinterpret_cast<std::byte*>(&record), taken.header.length)
      .subspan(offset, length);
}

}  // namespace

int ZR4_RbmNextRecord(BarContext* context) {
  ApiCall call(context);
  if (!call.HasContext()) return call.result();
  BarCodecs& codecs = call->sessionOpts.codecs;
  BarRecordBuffer& cursor = call->sessionOpts.record;
  cursor = {};
  const RbmRecord record = RbmRead();
  if (!record) return bar::kOk;
  cursor.checked = record.checked;

  // What follows such a record belongs to its key, not to the one that the library holds.
  const DaRecordHeader& taken = *cursor.current();
  if (taken.kind == DA_REC_OBJ_CRYPT) codecs.keyReady = false;
  if (taken.kind != DA_REC_OBJ_DATA) return bar::kOk;

  const auto& head = RecordAs<DaDataRecord>(taken);
  const std::optional<std::span<std::byte>> data = DataInPlace(*record.at, head);
  if (!data) {
    cursor.checked = nullptr;  // As after a failure of the stream, so that no data passes unread.
    return bar::kOk;
  }
  cursor.data = *data;
  cursor.recSize = taken.length;
  cursor.bytesLeft = cursor.data.size();
  if (CanUndo(codecs, head.coding)) Undo(codecs, head.coding, cursor.data);
  ZR4_UpdateStatus(call.context(), std::ssize(cursor.data), StatusUpdate::kWhenDue);
  return bar::kOk;
}

ItemPlace PeekItemData(BarContext& context, std::span<std::byte>& data, Where caller,
                       std::int32_t compression) {
  const ItemPlace place = SeekItemData(context, caller);
  if (place != ItemPlace::kData) return place;

  BarSessionOpts& object = context.sessionOpts;
  const auto& record = RecordAs<DaDataRecord>(*object.record.current());
  if (const char* obstacle = Obstacle(object.codecs, record, compression)) {
    ReportObstacle(object, obstacle, caller);
    object.record = {};  // As after a failure of the stream: not even the item's end is reached.
    return ItemPlace::kFailed;
  }
  data = object.record.data.last(object.record.bytesLeft);
  return ItemPlace::kData;
}

void ConsumeItemData(BarContext& context, std::size_t length) {
  BarRecordBuffer& cursor = context.sessionOpts.record;
  cursor.bytesLeft -= length;
  if (cursor.bytesLeft == 0) ZR4_RbmNextRecord(&context);
}

ItemPlace SeekItemData(BarContext& context, Where caller) {
  return Seek(context, Goal::kData, caller);
}

ItemPlace SeekItemEnd(BarContext& context, Where caller) {
  return Seek(context, Goal::kEnd, caller);
}

}  // namespace zr4
