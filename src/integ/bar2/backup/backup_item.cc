/*
 * Opens and closes one item in the open backup object by writing records into its stream. The
 * start writes the attribute record, in an encrypted object a key record behind it, and then any
 * extended attributes; only when all of these are written does the mode go from kBackupObject to
 * kBackupItem. The end commits pending data, writes the end record and moves itemSequence on. That
 * number ties an item's records together, so it must not change between the start and the end.
 */
#include "integ/bar2/backup/backup_item.h"

#include <algorithm>
#include <utility>

#include "da/dacmn/backup_buffers.h"
#include "da/dacmn/record_writers.h"
#include "integ/bar2/backup/data_record.h"
#include "integ/bar2/bar_messages.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/context/codec_setup.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/diag/report.h"

namespace zr4 {
namespace {

/// The calls whose steps the helpers below are, in whose names they trace and report.
constexpr const char* kWriteObjAttr = "ZR4_WriteObjAttr";
constexpr const char* kStartItemBackup = "ZR4_StartItemBackup";
constexpr const char* kEndItemBackup = "ZR4_EndItemBackup";

// A name of exactly this length is still catalogued.
constexpr std::size_t kMaxCataloguedName = PathText::kCapacity;
/// As much of a longer name as a report has room for.
constexpr std::size_t kMaxReportedName = 1900;
// The one result of DaeRefreshEncryptCtx that counts as success; anything else fails the item.
constexpr int kKeyReady = 1;

// Copies the id as it stands, so ZR4_WriteObjAttr has to set it first. The modification time keeps
// only its low 32 bits.
DaObjAttr AttributesOf(const ZR4_Item& item) {
  return {
      .itemId = static_cast<std::uint32_t>(item.id),
      .itemType = static_cast<std::uint32_t>(item.type),
      .secondWord = static_cast<std::uint32_t>(item.secondWord),
      .itemName = item.FullName(),
      .size = static_cast<std::uint64_t>(item.size),
      .secondSize = static_cast<std::uint64_t>(item.secondSize),
      .owner = item.owner,
      .group = item.group,
      .mode = item.permissions,
      .modifiedTime = static_cast<std::uint32_t>(item.modificationTime),
  };
}

/// Of an object's names that are too long, only the first is reported.
bool FitsCatalogue(BarSessionOpts& object, std::string_view name) {
  if (name.size() <= kMaxCataloguedName) return true;

  // The exchange sets the flag and gives its old value, so the report comes once until
  // ZR4_StartObjectBackupEx clears the flag for the next object. The trace below still comes for
  // each such name.
  if (!std::exchange(object.longNameReported, true)) {
    // Cuts from the front, because the end of a long name tells more items apart. Of 2500
    // characters the first 600 go and the last 1900 stay; a name of 1500 loses nothing.
    name.remove_prefix(name.size() - std::min(name.size(), kMaxReportedName));
    ErhTell({ErhLevel::kWarning, InNameOf(kWriteObjAttr)}, msg::kItemNameTooLong,
            PlainText(Text(name)));
  }
  DbgTrace(dbg::kIntegration, "[%s] Item will not be written in the catalog", kWriteObjAttr);
  return false;
}

/// Once a key has failed the library is ended, and every further item of the object fails here.
bool RefreshKey(BarContext& context) {
  const BarCodecs& codecs = context.sessionOpts.codecs;
  // Without an encryption context, or without a session buffer to talk through, the item fails
  // just as it does when the key is refused.
  if (codecs.daeCtx != nullptr) {
    const std::span<char> room = SessionBuffer(context);
    if (!room.empty() && DaeRefreshEncryptCtx(codecs.daeCtx, context.smHandle, room.data(),
                                              codecs.keyEntity.get()) == kKeyReady) {
      return true;
    }
  }
  ErhTell({ErhLevel::kCritical, InNameOf(kWriteObjAttr)}, msg::kCannotGetKey);
  ZR4_ExitEncryption(&context);
  DbgTrace(dbg::kIntegration, "[%s] DaeRefreshEncryptCtx failed!", kWriteObjAttr);
  return false;
}

// The key has to be refreshed first, since the record is made from the same daeCtx.
bool WriteEncryptionRecord(BarContext& context, const DaObjAttr& attributes) {
  if (!RefreshKey(context)) return false;
  if (RmCreateObjEncryptRec(attributes, context.sessionOpts.codecs.daeCtx)) return true;
  ErhTell({ErhLevel::kCritical, InNameOf(kWriteObjAttr)}, msg::kCannotWriteEncryptionRecord);
  return false;
}

bool WriteExtendedAttributes(std::uint32_t item_id, std::span<const std::byte> data) {
  // The head and the data share one record, with the data directly behind the head.
  const std::size_t size = sizeof(DaExtAttrRecord) + data.size();
  const std::span<std::byte> record = BmAlloc(size, size);
  if (record.empty()) {
    DbgTrace(dbg::kIntegration,
             "[%s] BmAlloc returned NULL. Error: %s\n\treqSize: %zu\n\trecSize: %zu\n",
             kStartItemBackup, ErhErrnoToText(), size, record.size());
    return false;
  }

  // The head and the commit both take their length from the room that was given, so the two agree.
  // The record must be filled before BmWrite commits it.
  ZR4_SetDAExtAttrRec(record, item_id, data);
  if (BmWrite(record.size())) return true;
  DbgTrace(dbg::kIntegration, "[%s] BmWrite returned NULL. Error: %s\n\trecSize: %zu\n",
           kStartItemBackup, ErhErrnoToText(), record.size());
  return false;
}

bool WriteItemEnd(BarContext& context, int completion_code) {
  BarSessionOpts& object = context.sessionOpts;
  if (HasPendingData(context)) {
    DbgTrace(dbg::kIntegration, "[%s] Flushing unflushed data...", kEndItemBackup);
  }
  // The pending data has to go out before the end record, or it would follow the end of its own
  // item. With nothing pending this succeeds at once.
  if (!CommitPendingData(context)) return false;
  if (!RmWriteObjEnd(object.itemSequence, completion_code)) {
    DbgTrace(dbg::kIntegration, "[%s] RmWriteObjEnd failed - error: %s, completionCode %d",
             kEndItemBackup, ErhErrnoToText(), completion_code);
    return false;
  }
  // Reached only when the end record is written. The first item of an object has number 0, and its
  // end leaves 1 for the next.
  ++object.itemSequence;
  return true;
}

}  // namespace

int ZR4_StartItemBackup(BarContext* context, ZR4_Item* item,
                        std::span<const std::byte> extended_attributes, Cataloguing cataloguing) {
  ApiCall call(context);
  // The order matters: the null test has to come before the check that reads the name. The limit
  // of 1024 bytes also keeps the length within the 16 bits of dataLength.
  if (!call.InMode(BarMode::kBackupObject) || !call.Requires(item != nullptr, "item") ||
      !call.Requires(!View(item->FullName()).empty(), "itemName") ||
      !call.Requires(extended_attributes.size() <= kMaxExtAttrSize, "extAttrSize <= 1024")) {
    return call.result();
  }
  BarSessionOpts& object = call->sessionOpts;
  object.itemName = item->FullName();
  // Each item starts as uncompressed. ZR4_BmWriteData names a compression in the record only while
  // this is set.
  object.codecs.itemCompressed = false;
  ErhClearErrorM();

  // A failure here or in the extended attributes leaves the mode at kBackupObject, so
  // ZR4_EndItemBackup is not due, although records may already have been written.
  if (const int result = ZR4_WriteObjAttr(call.context(), *item, cataloguing); result < 0) {
    return call.Finish(result);
  }
  if (!extended_attributes.empty() &&
      !WriteExtendedAttributes(object.itemSequence, extended_attributes)) {
    return call.Finish(bar::kFailed);
  }

  // An item is counted only once all its opening records are written.
  for (int& counter : call->statistics.itemCounters) ++counter;
  call->mode = BarMode::kBackupItem;
  return bar::kOk;
}

int ZR4_EndItemBackup(BarContext* context, int completion_code) {
  ApiCall call(context);
  // The trace reads the context before the mode is checked, so the context alone is checked first.
  if (!call.HasContext()) return call.result();
  DbgTrace(dbg::kIntegration, "[%s] item (%d): %s, completionCode: %d", __func__,
           static_cast<int>(call->sessionOpts.itemSequence), call->sessionOpts.itemName,
           completion_code);
  if (!call.InMode(BarMode::kBackupItem)) return call.result();
  ErhClearErrorM();

  // Set before the writing, so that the item is over even when that fails.
  call->mode = BarMode::kBackupObject;
  return call.Finish(WriteItemEnd(*call, completion_code) ? bar::kOk : bar::kFailed);
}

// The item lives only for this call, so its id does not reach the caller. If the start fails, the
// end is skipped, as no item is open.
int ZR4_BackupEmptyItem(BarContext* context, const char* name, FileType type) {
  ZR4_Item item{.namePointer = name, .type = type};
  const int result = ZR4_StartItemBackup(context, &item);
  return result < 0 ? result : ZR4_EndItemBackup(context, 0);
}

int ZR4_WriteObjAttr(BarContext* context, ZR4_Item& item, Cataloguing cataloguing) {
  ApiCall call(context);
  if (!call.HasContext()) return call.result();
  BarSessionOpts& object = call->sessionOpts;

  item.id = static_cast<int>(object.itemSequence);
  const DaObjAttr attributes = AttributesOf(item);
  // The length is checked first, so a name that is too long is reported even if the caller wants
  // the item left out of the catalogue anyway.
  const bool catalogued =
      FitsCatalogue(object, attributes.itemName) && cataloguing == Cataloguing::kCatalogue;
  // The attributes are written in either case; only the record type tells whether the item is
  // catalogued.
  if (!RmWriteObjAttribute(catalogued ? DA_REC_OBJ_ATTR : DA_REC_OBJ_NOCAT, attributes)) {
    DbgTrace(dbg::kIntegration, "[%s] Cannot write attributes - error: %s", __func__,
             ErhErrnoToText());
    return call.Finish(bar::kFailed);
  }

  // The key record follows the attribute record. If the key fails, the attributes are already
  // written, but the item does not open.
  if (object.codecs.encrypt != 0 && !WriteEncryptionRecord(*call, attributes)) {
    return call.Finish(bar::kFailed);
  }
  return bar::kOk;
}

// The record must have room for the head and all the data, as the copy does not check it.
void ZR4_SetDAExtAttrRec(std::span<std::byte> record, std::uint32_t item_id,
                         std::span<const std::byte> data) {
  const DaExtAttrRecord head{
      .header = RmNextHeader(DA_REC_OBJ_SYS, DaExtAttrRecord::kVersion, record.size()),
      .itemId = item_id,
      .dataLength = static_cast<std::uint16_t>(data.size()),
      .dataOffset = sizeof(DaExtAttrRecord),
  };
  PlaceRecord(record.data(), head);
  std::ranges::copy(data, record.subspan(sizeof head).begin());
}

}  // namespace zr4
