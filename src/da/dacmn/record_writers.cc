/*
 * Builds the records of a backup stream directly in the buffers that BmAlloc hands out. Each
 * writer reserves room, puts the header and the fixed part at its front, and commits the length
 * with BmWrite; the template Write does this for records that may carry texts, while the data,
 * null and encryption records do it themselves. RmNextHeader numbers the records from the counter
 * BmRecSeqNo, which RmWriteStart sets back to 0, so that call has to come first for an object.
 * Item data is written in two steps: RmGetObjDataBuf lends the room and RmWriteObjData completes
 * it in place.
 */
#include "da/dacmn/record_writers.h"

#include <algorithm>
#include <limits>

#include "da/dacmn/backup_buffers.h"
#include "da/dacmn/dacmn_messages.h"
#include "da/dacmn/trace_levels.h"
#include "lib/cmn/diag/report.h"
#include "lib/xtra/encoding/crc.h"

namespace zr4 {
namespace {

/// The size and the offset of a text have 16 bits.
constexpr std::size_t kLargestTextPlace = std::numeric_limits<std::uint16_t>::max();

// These split a number over two fields and drop the other bits without a check. An owner of 70000
// gives a low half of 4464 and a high half of 1, as 65536 + 4464 = 70000.
std::uint16_t LowHalf(std::uint32_t word) { return static_cast<std::uint16_t>(word); }
std::uint16_t HighHalf(std::uint32_t word) { return static_cast<std::uint16_t>(word >> 16); }
std::uint32_t LowWord(std::uint64_t number) { return static_cast<std::uint32_t>(number); }
std::uint32_t HighWord(std::uint64_t number) { return static_cast<std::uint32_t>(number >> 32); }

/// A text that follows a record's fixed part, and the field that is to say where.
struct RecordText {
  std::string_view text;
  // Refers into the caller's record, so what Write stores here is part of the record by the time
  // it is copied to the buffer.
  DaTextPlace& place;
};

/// Reserves, lays out and commits a record whose body has been filled in, but for its texts. A
/// report is the writer's that calls.
template <typename Record>
bool Write(DaRecordKind kind, Record& record, std::initializer_list<RecordText> texts = {},
           Where writer = {}) {
  std::size_t length = sizeof record;
  for (const auto& [text, place] : texts) {
    // The extra byte is the terminating null, which the memcpy below copies along. The view must
    // therefore come from a null-terminated string.
    const std::size_t size = text.size() + 1;
    // Must come before the narrowing to 16 bits. At this point `length` is the offset of this
    // text, so the limit applies to where each text begins and how long it is, not to the whole
    // record. With a fixed part of 100 bytes, "abc" and an empty text get offsets 100 and 104 and
    // sizes 4 and 1, and the record has 105 bytes.
    if (std::max(size, length) > kLargestTextPlace) {
      ErhTell({ErhLevel::kCritical, writer}, msg::kRecordTooLarge, length + size,
              kLargestTextPlace);
      return false;
    }
    place = {.size = LowHalf(size), .offset = LowHalf(length)};
    length += size;
  }

  const std::span room = BmAlloc(length, length);
  if (room.empty()) return false;
  // The header is made only once there is room, because making it uses up a sequence number, and a
  // failed reservation would leave a gap.
  record.header = RmNextHeader(kind, Record::kVersion, length);
  PlaceRecord(room.data(), record);
  for (const auto& [text, place] : texts) std::memcpy(&room[place.offset], text.data(), place.size);
  return BmWrite(length);
}

void TraceStartTexts(const DaObjStart& start, const char* function) {
  const auto trace = [function](Format<const char*, std::uint32_t, std::uint32_t> format,
                                const char* text) {
    DbgTrace(dbg::kRecordTexts, format, function, LowWord(reinterpret_cast<std::uintptr_t>(text)),
             LowWord(View(text).size() + 1));
  };
  trace("[%s] boName  (addr) = 0x%x, boNameSize  = %d", start.objectName);
  trace("[%s] boDesc  (addr) = 0x%x, boDescSize  = %d", start.description);
  trace("[%s] appName (addr) = 0x%x, appNameSize = %d", start.appName);
  trace("[%s] appDesc (addr) = 0x%x, appDescSize = %d", start.appDescription);
}

}  // namespace

// Every call takes a number, so a header should be made only for a record that is about to be
// written. The start record gets 0 and the next one 1.
DaRecordHeader RmNextHeader(DaRecordKind kind, std::uint32_t kind_version, std::size_t length) {
  return {.kind = kind,
          .kindVersion = kind_version,
          .sequence = BmRecSeqNo()++,
          .length = LowWord(length)};
}

DaDataRecord RmNextDataHead(std::size_t record_length, std::uint32_t item_id,
                            std::uint64_t item_offset, std::size_t data_length,
                            std::uint16_t data_offset, std::int32_t compression,
                            std::int32_t coding) {
  // The offset is split into two 32-bit words and the length into two 16-bit halves that lie apart
  // in the record. A length of 100000 is stored as 34464 in the low half and 1 in the high one.
  return {.header = RmNextHeader(DA_REC_OBJ_DATA, DaDataRecord::kVersion, record_length),
          .itemId = item_id,
          .itemOffsetLow = LowWord(item_offset),
          .itemOffsetHigh = HighWord(item_offset),
          .dataLengthLow = LowHalf(data_length),
          .dataOffset = data_offset,
          .compression = compression,
          .coding = coding,
          .dataLengthHigh = HighHalf(data_length)};
}

bool RmWriteStart(const DaObjStart& start) {
  const TracedCall traced;
  TraceStartTexts(start, __func__);
  // Has to precede Write, which takes the start record's own number from this counter.
  BmRecSeqNo() = 0;
  DaStartRecord record{.daID = start.daID,
                       .objectType = start.objectType,
                       .backupType = start.backupType,
                       .accessType = start.accessType,
                       .accessValue = start.accessValue,
                       .protectionType = start.protectionType,
                       .protectionValue = start.protectionValue,
                       .startTime = LowWord(start.startTime),
                       .sinceTime = LowWord(start.sinceTime)};
  // The order of this list is the order in which the texts lie behind the fixed part.
  return Write(DA_REC_START, record,
               {{View(start.objectName), record.objectName},
                {View(start.description), record.description},
                {View(start.appName), record.appName},
                {View(start.appDescription), record.appDescription}});
}

bool RmWriteEnd(int da_id, std::time_t start_time, std::time_t end_time, int completion_code,
                int extra) {
  DaEndRecord record{.daID = da_id,
                     .startTime = LowWord(start_time),
                     .endTime = LowWord(end_time),
                     .completionCode = completion_code,
                     .extra = extra};
  return Write(DA_REC_END, record);
}

bool RmWriteObjAttribute(DaRecordKind kind, const DaObjAttr& attributes) {
  // Owner, group and both sizes are kept whole in two fields each, whereas only the low 16 bits of
  // the mode are stored.
  DaAttrRecord record{.itemId = attributes.itemId,
                      .itemType = attributes.itemType,
                      .secondWord = attributes.secondWord,
                      .ownerLow = LowHalf(attributes.owner),
                      .groupLow = LowHalf(attributes.group),
                      .mode = LowHalf(attributes.mode),
                      .timeA = attributes.timeA,
                      .timeB = attributes.timeB,
                      .modifiedTime = attributes.modifiedTime,
                      .timeC = attributes.timeC,
                      .sizeLow = LowWord(attributes.size),
                      .secondSizeLow = LowWord(attributes.secondSize),
                      .reservedWord = attributes.reservedWord,
                      .ownerHigh = HighHalf(attributes.owner),
                      .groupHigh = HighHalf(attributes.group),
                      .sizeHigh = HighWord(attributes.size),
                      .secondSizeHigh = HighWord(attributes.secondSize),
                      .opaque = attributes.opaque};
  // Any alternative name that is not null replaces the item's name, even an empty one.
  const char* alternative = attributes.alternativeName;
  return Write(kind, record,
               {{View(alternative != nullptr ? alternative : attributes.itemName), record.name}});
}

bool RmWriteObjAttr(const DaObjAttr& attributes) {
  return RmWriteObjAttribute(DA_REC_OBJ_ATTR, attributes);
}

bool RmWriteObjErr(const DaObjAttr& attributes, int error_code) {
  const std::string_view name = View(attributes.itemName);
  const Where here;
  DbgTrace(dbg::kUnexpected, "[%s:%d][RmWriteObjErr] DA_REC_OBJ_ERR has been generated for [%s]!",
           here.file, here.line, name.data());
  DaItemErrorRecord record{.itemId = attributes.itemId, .errorCode = error_code};
  return Write(DA_REC_OBJ_ERR, record, {{name, record.name}});
}

bool RmWriteObjEnd(std::uint32_t item_id, int completion_code) {
  DaItemEndRecord record{.itemId = item_id, .completionCode = completion_code};
  return Write(DA_REC_OBJ_END, record);
}

std::span<std::byte> RmGetObjDataBuf(std::size_t size) {
  // Room is reserved for the record's head as well, but the caller sees only what lies behind it.
  // The span need not be as long as `size`, so the caller must go by its own length; an empty one
  // means failure.
  const std::span room = BmAlloc(sizeof(DaDataRecord) + size, sizeof(DaDataRecord) + 1);
  return room.empty() ? room : room.subspan(sizeof(DaDataRecord));
}

// The data must begin exactly where the span from RmGetObjDataBuf began, since the head is written
// into the bytes just before it. It may be shorter than that span, as the record's length is
// worked out from `data`.
bool RmWriteObjData(std::span<std::byte> data, std::uint32_t item_id, std::uint64_t item_offset,
                    std::int32_t compression, std::int32_t coding) {
  ErhAssertM(__func__, data.data() != nullptr);
  const std::size_t length = sizeof(DaDataRecord) + data.size();
  PlaceRecord(data.data() - sizeof(DaDataRecord),
              RmNextDataHead(length, item_id, item_offset, data.size(), sizeof(DaDataRecord),
                             compression, coding));
  return BmWrite(length);
}

bool RmWriteNull(std::size_t size) {
  const std::span room = BmAlloc(sizeof(DaRecordHeader) + size, sizeof(DaRecordHeader));
  if (room.empty()) return false;
  // The length is that of the room granted rather than the one asked for, and the fill covers the
  // same room. Without the fill, bytes left in the buffer from earlier use would go out with the
  // record.
  PlaceRecord(room.data(), RmNextHeader(DA_REC_NULL, kNullRecordVersion, room.size()));
  std::ranges::fill(room.subspan(sizeof(DaRecordHeader)), kNullRecordFill);
  return BmWrite(room.size());
}

bool RmWriteObjEncrypt(const DaObjAttr& /*attributes*/, const DaeMetaData& metadata) {
  DbgTrace(dbg::kStream, "Backup encryption Record Info:");
  constexpr int kLength = sizeof(DaCryptRecord);
  const std::span room = BmAlloc(kLength, kLength);
  if (room.empty()) {
    DbgTrace(dbg::kStream, "ENCRYPTION : BmAlloc() failed to allocate %d bytes", kLength);
    return false;
  }
  // Each place gives a block's offset from the start of the record and its size. The blocks are
  // part of the fixed structure, so no texts need laying out and Write is not used.
  PlaceRecord(
      room.data(),
      DaCryptRecord{.header = RmNextHeader(DA_REC_OBJ_CRYPT, DaCryptRecord::kVersion, kLength),
                    .algorithm = metadata.algorithm,
                    .placeA = {offsetof(DaCryptRecord, blockA), kCryptBlockSize},
                    .placeB = {offsetof(DaCryptRecord, blockB), kCryptBlockSize},
                    .placeC = {offsetof(DaCryptRecord, blockC), kCryptBlockSize},
                    .keyCrc = CmnGenerateCRC(metadata.keyCheck),
                    .blockA = metadata.blockA,
                    .blockB = metadata.blockB,
                    .blockC = metadata.blockC});
  if (BmWrite(kLength)) return true;
  DbgTrace(dbg::kStream, "BmWrite() failed to send record");
  return false;
}

bool RmCreateObjEncryptRec(const DaObjAttr& attributes, void* dae_context) {
  // No context means that there is nothing to record for the item, which counts as success.
  if (dae_context == nullptr) {
    DbgTrace(dbg::kStream, "daeCtxPtr == NULL");
    return true;
  }
  // Without its metadata the item could never be decrypted.
  DaeMetaData metadata;
  // The record is attempted only when the metadata has arrived; a result of 0 means that it has
  // not.
  const bool written = DaeRecvEncryptMetaData(dae_context, &metadata) != 0 &&
                       RmWriteObjEncrypt(attributes, metadata);
  // Wipes the metadata from the stack whether or not the record was written, which is why the
  // outcome is kept in a variable first. A plain memset could be optimised away here, as the
  // object is not read again.
  explicit_bzero(&metadata, sizeof metadata);
  if (!written) DbgTrace(dbg::kStream, "DaeRecvEncryptMetaData Failed");
  return written;
}

}  // namespace zr4
