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
/// searches for, down to a letter's case and a colon. A call that says nothing of a case has no
/// words for it.
using OtherItemWords = Format<const char*, int, int>;
using KindWords = Format<const char*, int>;
using NoRecordWords = Format<const char*>;

constexpr OtherItemWords kReadMismatch = "[%s] Mismatched ItemID: record=%d, session=%d";
constexpr OtherItemWords kMismatch = "[%s] Mismatched itemID: record=%d, session=%d";
constexpr KindWords kUnexpected = "[%s] Unexpected record type %d";
constexpr KindWords kUnexpectedColon = "[%s] Unexpected record type: %d";
constexpr KindWords kSkipping = "[%s] Skipping record type %d.";
constexpr KindWords kSkippingBare = "[%s] Skipping record type %d";
constexpr NoRecordWords kNullRecord = "[%s] Null record. ts->sessionOpts.recPtr: NULL";

struct Wording {
  std::string_view call;
  const OtherItemWords* otherItemData;
  const OtherItemWords* otherItemEnd;  ///< An end or error record of another item.
  const KindWords* attributes;         ///< Another item's attribute record.
  const KindWords* objectEnd;
  const KindWords* skipped;       ///< A record that means nothing within an item.
  const NoRecordWords* noRecord;  ///< The stream has failed.
};

constexpr Wording kWordings[] = {
    {"ZR4_ReadItemData", &kReadMismatch, &kReadMismatch, &kUnexpected, &kUnexpected, &kSkipping,
     &kNullRecord},
    {"ZR4_RestoreItemCB", &kMismatch, nullptr, &kUnexpectedColon, &kUnexpectedColon, &kSkippingBare,
     nullptr},
    {"ZR4_EndItemRestore", nullptr, &kMismatch, &kUnexpectedColon, nullptr, &kSkipping, nullptr},
    {"ZR4_RestoreFileItem", &kMismatch, &kMismatch, &kUnexpected, &kUnexpected, nullptr, nullptr},
};

/// The first row serves any other caller.
const Wording& WordingOf(Where caller) {
  for (const Wording& wording : kWordings) {
    if (wording.call == View(caller.function)) return wording;
  }
  return kWordings[0];
}

template <typename Words, typename... Args>
void Say(const Words* words, int level, Where caller, const Args&... args) {
  if (words != nullptr) DbgTraceAt(caller, level, *words, caller.function, args...);
}

bool IsOfOpenItem(const BarSessionOpts& object, std::uint32_t item_id,
                  const OtherItemWords* mismatch, Where caller) {
  if (item_id == object.itemSequence) return true;
  Say(mismatch, dbg::kUnexpected, caller, static_cast<int>(item_id),
      static_cast<int>(object.itemSequence));
  return false;
}

/// The place that a record other than one of data marks; none for those that mean nothing within an
/// item.
std::optional<ItemPlace> PlaceMarkedBy(const BarSessionOpts& object, const DaRecordHeader& record,
                                       const Wording& wording, Where caller) {
  const DaRecordKind kind = record.kind;
  switch (kind) {
    case DA_REC_OBJ_END:
    case DA_REC_OBJ_ERR:
      return IsOfOpenItem(object, RecordAs<DaItemEndRecord>(record).itemId, wording.otherItemEnd,
                          caller)
                 ? ItemPlace::kItemEnd
                 : ItemPlace::kFailed;
    // Every call fails here, the file restore too: passing over the next item's attributes would
    // take its data for this item's when the two share an id, as an item shares the id of one
    // whose end record could not be written.
    case DA_REC_OBJ_ATTR:
    case DA_REC_OBJ_NOCAT:
    case DA_REC_OBJ_NT_ATTR:
    case DA_REC_OBJ_NT_NOCAT:
      Say(wording.attributes, dbg::kUnexpected, caller, static_cast<int>(kind));
      return ItemPlace::kFailed;
    case DA_REC_END:
      Say(wording.objectEnd, dbg::kUnexpected, caller, static_cast<int>(kind));
      return ItemPlace::kObjectEnd;
    default:
      Say(wording.skipped, dbg::kIntegration, caller, static_cast<int>(kind));
      return std::nullopt;
  }
}

enum class Goal { kData, kEnd };

ItemPlace Seek(BarContext& context, Goal goal, Where caller) {
  const BarSessionOpts& object = context.sessionOpts;
  const Wording& wording = WordingOf(caller);
  for (; HasRecord(context, caller); ZR4_RbmNextRecord(&context)) {
    const DaRecordHeader& record = *object.record.current();
    if (goal == Goal::kData && record.kind == DA_REC_OBJ_DATA) {
      const std::uint32_t item_id = RecordAs<DaDataRecord>(record).itemId;
      if (!IsOfOpenItem(object, item_id, wording.otherItemData, caller)) return ItemPlace::kFailed;
      // One without data is passed over: a callback would answer it with the 0 bytes it took,
      // which means that it wants no more.
      if (object.record.bytesLeft > 0) return ItemPlace::kData;
    } else if (const std::optional<ItemPlace> place =
                   PlaceMarkedBy(object, record, wording, caller)) {
      return *place;
    }
  }
  return ItemPlace::kFailed;
}

/// Where the data that the copy of a data record describes lies in the shared buffer; none when
/// the copy puts it outside the record, as admission lets no record do.
std::optional<std::span<std::byte>> DataInPlace(DaRecordHeader& record, const DaDataRecord& taken) {
  const std::size_t offset = taken.dataOffset;
  const std::size_t length = taken.DataLength();
  if (offset < kLeastDataOffset || offset > taken.header.length ||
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

bool HasRecord(const BarContext& context, Where caller) {
  if (context.sessionOpts.record.current() != nullptr) return true;
  Say(WordingOf(caller).noRecord, dbg::kIntegration, caller);
  return false;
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
