// The input is a block of a medium.
#include <algorithm>

#include "da/dacmn/rda_context.h"
#include "fuzz/harness.h"
#include "integ/bar2/context/codec_setup.h"
#include "integ/bar2/query/item.h"
#include "integ/bar2/restore/read_data.h"
#include "integ/bar2/restore/restore_item.h"
#include "lib/cmn/text/message_codes.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/ipc/handles.h"
#include "lib/zr4df/admission.h"
#include "lib/zr4df/byte_order.h"

namespace zr4::fuzz {
namespace {

using namespace std::literals;
using Bytes = std::vector<std::byte>;

Bytes CopyOf(std::span<const std::byte> bytes) { return {bytes.begin(), bytes.end()}; }

void TouchPart(std::span<const std::byte> part) { Touch(part.data(), part.size()); }

// The offsets count from the start of the record, not from the end of its fixed part.
void TouchTexts(DaRecordHeader& record, std::initializer_list<DaTextPlace> places) {
  for (const DaTextPlace place : places) Touch(BytesOf(record).data() + place.offset, place.size);
}

// Reads every variable part that a record of its kind refers to. The record must be in host byte
// order and must have been admitted, since the places are followed without a further check. Kinds
// not named here are passed over.
void TouchParts(DaRecordHeader& record) {
  const DaRecordKind kind = record.kind;
  if (kind == DA_REC_START) {
    const auto& start = RecordAs<DaStartRecord>(record);
    TouchTexts(record, {start.objectName, start.description, start.appName, start.appDescription});
  } else if (kind == DA_REC_OBJ_ATTR || kind == DA_REC_OBJ_NOCAT) {
    Touch(NameOf(RecordAs<DaAttrRecord>(record)).data());
  } else if (kind == DA_REC_OBJ_NT_ATTR || kind == DA_REC_OBJ_NT_NOCAT) {
    const std::span name = NameOf(RecordAs<DaNtAttrRecord>(record));
    // The terminator behind the name is read too, because it must lie inside the record.
    Touch(name.data(), name.size() + sizeof(char16_t));
  } else if (kind == DA_REC_OBJ_SYS) {
    TouchPart(DataOf(RecordAs<DaExtAttrRecord>(record)));
  } else if (kind == DA_REC_OBJ_DATA || kind == DA_REC_OBJ_OTHER_DATA) {
    TouchPart(DataOf(RecordAs<DaDataRecord>(record)));
  } else if (kind == DA_REC_OBJ_ERR) {
    TouchTexts(record, {RecordAs<DaItemErrorRecord>(record).name});
  } else if (kind == DA_REC_OBJ_CRYPT) {
    const auto& crypt = RecordAs<DaCryptRecord>(record);
    for (const DaCryptPlace place : {crypt.placeA, crypt.placeB, crypt.placeC}) {
      const auto block = BlockOf(crypt, place);
      Require(block.has_value(), "an admitted record holds its key blocks");
      TouchPart(*block);
    }
  }
}

/// Each record gets a buffer of its own, where the sanitizer sees a step into its neighbour: the
/// checked copy, and for the data that it lacks, a copy of the record as it lies.
void CheckRecordsApart(std::span<const std::byte> stored) {
  // Admission works on this copy, while `stored` remains as it came in for the comparison at the
  // end of the loop.
  Bytes block = CopyOf(stored);
  DaBlockHeader header;
  if (AdmitBlock(block, header) != FormatFault::kNone) return;
  const std::size_t used = header.bytesUsed;

  for (std::size_t at = sizeof(DaBlockHeader); at < used;) {
    // Limited to the bytes in use, so that a record can't claim what lies behind them.
    const std::span unread = std::span(block).first(used).subspan(at);
    RecordCopy checked;
    if (AdmitRecord(unread, checked) != FormatFault::kNone) return;
    Bytes record = CopyOf(unread.first(checked.header()->length));
    Bytes copy = CopyOf(checked.bytes());
    Require(std::ranges::equal(copy, std::span(record).first(copy.size())),
            "the checked copy is what the block holds");
    const DaRecordKind kind = RecordAt(copy).kind;
    const bool has_data = kind == DA_REC_OBJ_DATA || kind == DA_REC_OBJ_OTHER_DATA;
    TouchParts(RecordAt(has_data ? record : copy));
    // Must follow TouchParts, which needs the host's byte order. The conversion is then compared
    // with the input as the medium held it.
    HostNetRec(RecordAt(record));
    Require(std::ranges::equal(record, stored.subspan(at, record.size())),
            "a record converts back to the bytes that it was");
    at += AlignedForRecord(record.size());
  }
}

/// Gives the path the geometry that a relay announces. The relay is gone then: the first message
/// to it fails, and with it the stream. Nothing waits for it either, as the transport is down.
void TakeRelayGeometry(MediaPath& path) {
  // The numbers agree with each other: 8 buffers of 65536 bytes make the 524288 bytes of the
  // whole.
  constexpr DaShmLayout kAnnounced = {.size = 8 << 16, .bufNum = 8, .bufSize = 1 << 16};
  IpcInit();
  const int pipe = Dacmn().maIpcHandle = IpcFindEmptyIpcHandle();
  StrMsg& listen = *IpcGetReceiveStrMsg(pipe);
  // The message is built as a relay would send it and then parsed, so the path takes its layout
  // from the parsed message and not from the constant.
  Require(MakeRelayListen(listen, kAnnounced) == 0 && StrParseStartL(listen) == MSG_LISTEN &&
              path.AdoptRelayLayout(),
          "the harness's stream takes its geometry");
  IpcExit();
  Dacmn().maIpcHandle = kIpcNoHandle;
}

/// Makes the block the current one of a stream that breaks off behind it.
bool OpenStream(std::span<std::byte> block) {
  RdaContext& rda = *RdaPtd.Get();
  // Assigning a whole new context also resets the members not named, so nothing of the previous
  // input is left. The seeds' blocks carry the same sequence number, 1.
  rda = {.blockSeqNo = 1};
  rda.path.Begin(Direction::kRestore, {});
  TakeRelayGeometry(rda.path);
  // The check comes first because bytesUsed is taken from the input and would otherwise cut the
  // block at an arbitrary place.
  if (RbmCheckDAblk(rda, block) != Soundness::kUsable) return false;
  rda.unread = block.first(BlockHeaderOf(block).bytesUsed).subspan(sizeof(DaBlockHeader));
  return true;
}

void ReadByCopy(BarContext& context) {
  // The small buffer makes longer data take several calls, so that reading on in the middle of a
  // record is covered. Zero and negative results both end the loop.
  Bytes buffer(16);
  while (ZR4_ReadItemData(&context, buffer) > 0) continue;
}

void ReadByCallback(BarContext& context) {
  // Returning the full length tells the reader that all of the data was taken.
  ZR4_RestoreItemCB(&context, [](void* data, int length, void* /*context*/) {
    Touch(data, length);
    return length;
  });
}

// Takes the block by value, because the stream keeps a span into it, and it has to live until the
// last item is done. The size is checked before OpenStream, which goes on to read a block header.
void RestoreItems(Bytes block, void (*read_data)(BarContext&)) {
  if (block.size() < sizeof(DaBlockHeader) || !OpenStream(block)) return;
  BarContext& context = *BarPtd.Get();
  context.mode = BarMode::kRestoreObject;
  // Both codecs are switched on, so that data records marked as encoded or compressed reach their
  // decoders.
  context.sessionOpts = {.codecs = {.encode = true, .compress = true}};
  ZR4_InitEncoding(&context);
  ZR4_InitCompression(&context);

  ZR4_Item item;
  Bytes attributes(32);
  std::size_t size = 0;
  while (ZR4_StartItemRestoreEx(&context, nullptr, &item, attributes, &size) == bar::kOk) {
    Touch(item.namePointer);
    // Only the part reported as filled is read. A size above the buffer's 32 bytes would show up
    // as an overrun.
    Touch(attributes.data(), size);
    read_data(context);
    int completion_code = 0;
    // Each item is ended before the next is started, even if reading its data failed.
    ZR4_EndItemRestore(&context, &completion_code);
  }
  EndRunningCodecs(context);
}

/// A record as the medium holds it, with `tail` behind its fixed part.
template <typename Record>
std::string Stored(DaRecordKind kind, const Record& fixed, std::string_view tail = {}) {
  // The length is set before HostNetRec converts the header and doesn't count the padding added
  // after it. `header` refers into the string, so it must not be used once resize may have moved
  // the bytes.
  std::string bytes(reinterpret_cast<const char*>(&fixed), sizeof fixed);
  bytes += tail;
  DaRecordHeader& header = RecordAt(std::as_writable_bytes(std::span(bytes)));
  header.kind = kind;
  header.length = bytes.size();
  HostNetRec(header);
  bytes.resize(AlignedForRecord(bytes.size()));
  return bytes;
}

// The data directly follows the fixed part, and only sizes up to 65535 fit the length field.
std::string StoredData(std::string_view data, std::int32_t compression, std::int32_t coding) {
  const DaDataRecord record = {.dataLengthLow = static_cast<std::uint16_t>(data.size()),
                               .dataOffset = sizeof record,
                               .compression = compression,
                               .coding = coding};
  return Stored(DA_REC_OBJ_DATA, record, data);
}

std::string Block(const std::string& records) {
  DaBlockHeader header = {.sequence = 1};
  // Both sizes cover the header and the records, so the block has no unused end.
  header.blockSize = header.bytesUsed = sizeof header + records.size();
  HostNetBlkHeader(header);
  return std::string(reinterpret_cast<const char*>(&header), sizeof header) + records;
}

}  // namespace

std::vector<std::string> Seeds() {
  const std::string item =
      Stored(DA_REC_OBJ_ATTR, DaAttrRecord{.name = {4, sizeof(DaAttrRecord)}}, "log\0"sv);
  const std::string wide_item =
      Stored(DA_REC_OBJ_NT_ATTR, DaNtAttrRecord{.nameOffset = sizeof(DaNtAttrRecord)}, "a\0\0\0"sv);
  const std::string attributes = Stored(
      DA_REC_OBJ_SYS, DaExtAttrRecord{.header = {.kindVersion = DaExtAttrRecord::kVersion}}, "acl");
  const std::string ends =
      Stored(DA_REC_OBJ_END, DaItemEndRecord{}) + Stored(DA_REC_END, DaEndRecord{});
  // The sv suffix matters, since the bytes include NULs: as a plain C string this would end after
  // 4 of its 9 bytes.
  const auto deflated = "\x78\x9C\x4B\x04\x00\x00\x62\x00\x62"sv;

  // The blocks cover plain, encoded and compressed data, then key blocks, and last an empty and an
  // error record. Only the first opens with a start record.
  return {Block(Stored(DA_REC_START, DaStartRecord{}) + item + StoredData("plain", 0, 0) + ends),
          Block(attributes + wide_item + StoredData("encoded", 0, kEncodingHandshake.first) + ends),
          Block(item + StoredData(deflated, kCompressionHandshake.first, 0) + ends),
          Block(item + Stored(DA_REC_OBJ_CRYPT, DaCryptRecord{})),
          Block(item + Stored(DA_REC_NULL, DaRecordHeader{}) +
                Stored(DA_REC_OBJ_ERR, DaItemErrorRecord{}))};
}

void Consume(std::string_view input) {
  const std::span stored = std::as_bytes(std::span(input));
  CheckRecordsApart(stored);
  // Each pass gets a fresh copy, so that what one changes in the block doesn't reach the next.
  RestoreItems(CopyOf(stored), ReadByCopy);
  RestoreItems(CopyOf(stored), ReadByCallback);
}

}  // namespace zr4::fuzz
