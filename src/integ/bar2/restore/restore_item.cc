#include "integ/bar2/restore/restore_item.h"

#include <algorithm>
#include <cstring>

#include "integ/bar2/context/api_call.h"
#include "integ/bar2/context/codec_setup.h"
#include "integ/bar2/restore/item_key.h"
#include "integ/bar2/restore/record_cursor.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/charset/utf16.h"
#include "lib/zr4df/admission.h"

namespace zr4 {
namespace {

/// The call whose steps the helpers below are, in whose name they trace.
constexpr const char* kStartItemRestoreEx = "ZR4_StartItemRestoreEx";

/// Where the caller wants an item's description.
struct ItemTarget {
  ZR4_Item& item;
  std::span<std::byte> extendedAttributes;
  std::size_t* extendedSize;
};

void NameItem(BarContext& context, ZR4_Item& item, std::string_view name) {
  Text& kept = context.sessionOpts.itemName;
  kept = name;
  item.namePointer = kept.c_str();
  item.name = name;
}

bool TakeExtendedAttributes(const DaExtAttrRecord& record, const ItemTarget& target) {
  const bool wanted = !target.extendedAttributes.empty() && target.extendedSize != nullptr;
  if (!wanted || record.header.kindVersion != DaExtAttrRecord::kVersion) return true;

  const std::span<const std::byte> data = DataOf(record);
  if (!DbgRequire(dbg::kUnexpected, data.size() <= target.extendedAttributes.size(),
                  "the extended attributes fit their buffer", InNameOf(kStartItemRestoreEx))) {
    return false;
  }
  std::ranges::copy(data, target.extendedAttributes.begin());
  *target.extendedSize = data.size();
  return true;
}

bool TakeKey(BarContext& context, const DaCryptRecord& record) {
  if (context.sessionOpts.codecs.daeCtx == nullptr &&
      ZR4_InitEncryption(&context, StreamDirection::kRestore) < 0) {
    return false;
  }
  if (ZR4_ProcessEncryptMetaData(&context, record) == bar::kOk) return true;
  DbgTrace(dbg::kIntegration,
           "[%s] ZR4_ProcessEncryptMetaData failed: Got unexpected data from tape. Error: %s",
           kStartItemRestoreEx, ErhErrnoToText());
  return false;
}

/// False for a record that holds no attributes.
bool TakeAttributes(BarContext& context, const DaRecordHeader& record, ZR4_Item& item) {
  if (record.kind == DA_REC_OBJ_ATTR || record.kind == DA_REC_OBJ_NOCAT) {
    ZR4_ReadObjAttr(&context, RecordAs<DaAttrRecord>(record), item);
  } else if (record.kind == DA_REC_OBJ_NT_ATTR || record.kind == DA_REC_OBJ_NT_NOCAT) {
    ZR4_ReadNtObjAttr(&context, RecordAs<DaNtAttrRecord>(record), item);
  } else {
    return false;
  }
  context.sessionOpts.itemSequence = static_cast<std::uint32_t>(item.id);
  return true;
}

/// Reads up to the first record behind the next item's description. Its extended attributes and its
/// key may stand on either side of its attributes.
int FindItem(BarContext& context, const ItemTarget& target) {
  for (bool found = false;;) {
    ZR4_RbmNextRecord(&context);
    const DaRecordHeader* record = context.sessionOpts.record.current();
    if (record == nullptr) {
      DbgTrace(dbg::kIntegration, "[%s] Got unexpected data from tape. Error: %s",
               kStartItemRestoreEx, ErhErrnoToText());
      return bar::kFailed;
    }

    if (record->kind == DA_REC_OBJ_SYS) {
      if (!TakeExtendedAttributes(RecordAs<DaExtAttrRecord>(*record), target)) return bar::kFailed;
    } else if (record->kind == DA_REC_OBJ_CRYPT) {
      if (!TakeKey(context, RecordAs<DaCryptRecord>(*record))) return bar::kFailed;
    } else if (found) {
      return bar::kOk;
    } else if (record->kind == DA_REC_END) {
      return bar::kEndOfData;
    } else {
      found = TakeAttributes(context, *record, target.item);
    }
  }
}

/// Behind the object's end record no block will come, so a read there would wait for ever.
bool AtObjectEnd(const BarContext& context) {
  const DaRecordHeader* record = context.sessionOpts.record.current();
  return record != nullptr && record->kind == DA_REC_END;
}

}  // namespace

int ZR4_StartItemRestoreEx(BarContext* context, const char* name, ZR4_Item* item,
                           std::span<std::byte> extended_attributes, std::size_t* extended_size) {
  ApiCall call(context);
  if (!call.InMode(BarMode::kRestoreObject) ||
      !call.Requires(name == nullptr, "name == ((void *)0)") ||
      !call.Requires(item != nullptr, "item != ((void *)0)")) {
    return call.result();
  }
  ErhClearErrorM();
  if (AtObjectEnd(*call)) return call.Finish(bar::kEndOfData);

  if (extended_size != nullptr) *extended_size = 0;
  call->sessionOpts.codecs.keyReady = false;
  const int result = FindItem(*call, {*item, extended_attributes, extended_size});
  if (result < 0) return call.Finish(result);

  DbgTrace(dbg::kIntegration, "[%s] itemname=%s", __func__, call->sessionOpts.itemName);
  call->mode = BarMode::kRestoreItem;
  return bar::kOk;
}

int ZR4_EndItemRestore(BarContext* context, int* completion_code) {
  ApiCall call(context);
  if (!call.InMode(BarMode::kRestoreItem)) return call.result();
  ErhClearErrorM();
  call->mode = BarMode::kRestoreObject;

  const ItemPlace place = SeekItemEnd(*call, call.where());
  const DaRecordHeader* record = call->sessionOpts.record.current();
  if (record == nullptr) return call.Finish(kStreamBrokeOff);
  if (place == ItemPlace::kObjectEnd) return call.Finish(bar::kEndOfData);
  if (place != ItemPlace::kItemEnd) return call.Finish(bar::kFailed);

  if (completion_code != nullptr) {
    *completion_code = RecordAs<DaItemEndRecord>(*record).completionCode;
  }
  return bar::kOk;
}

bool ItemWasBackedUpWhole(const BarContext& context) {
  const DaRecordHeader* record = context.sessionOpts.record.current();
  return record != nullptr && record->kind == DA_REC_OBJ_END &&
         RecordAs<DaItemEndRecord>(*record).completionCode == 0;
}

int ZR4_ReadObjAttr(BarContext* context, const DaAttrRecord& record, ZR4_Item& item) {
  const ApiCall call(context);
  if (!call.HasContext()) return call.result();
  item.id = static_cast<int>(record.itemId);
  item.type = static_cast<FileType>(record.itemType);
  item.secondWord = static_cast<std::int32_t>(record.secondWord);
  item.owner = record.Owner();
  item.group = record.Group();
  item.permissions = record.mode;
  item.modificationTime = record.modifiedTime;
  item.size = static_cast<std::int64_t>(record.Size());
  NameItem(*call, item, NameOf(record));
  return bar::kOk;
}

int ZR4_ReadNtObjAttr(BarContext* context, const DaNtAttrRecord& record, ZR4_Item& item) {
  const ApiCall call(context);
  if (!call.HasContext()) return call.result();
  item = {};
  item.id = static_cast<int>(record.itemId);
  item.type = static_cast<FileType>(record.itemType);
  item.secondWord = static_cast<std::int32_t>(record.secondWord);
  item.permissions = record.attributes;
  item.modificationTime = record.modifiedTime;
  item.size = item.secondSize = static_cast<std::int64_t>(record.Size());
  std::memcpy(item.ntTimes.data(), record.times, sizeof record.times);

  StrMsg name;
  const bool converted = DynConvW2S(NameOf(record).data(), &name, 0, 0) >= 0;
  NameItem(*call, item, View(converted ? StrMsgGetBufL(name) : nullptr));
  return bar::kOk;
}

}  // namespace zr4
