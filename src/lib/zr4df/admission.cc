#include "lib/zr4df/admission.h"

#include <optional>

#include "lib/zr4df/byte_order.h"

namespace zr4 {
namespace {

bool LiesIn(const DaRecordHeader& record, std::uint64_t offset, std::uint64_t size) {
  return offset + size <= record.length;
}

bool LiesIn(const DaRecordHeader& record, DaTextPlace text) {
  return LiesIn(record, text.offset, text.size);
}

bool LiesIn(const DaRecordHeader& record, DaCryptPlace block) {
  return LiesIn(record, block.offset, block.length) &&
         LiesIn(record, block.offset, kCryptBlockSize);
}

/// The text at the offset, without the zero that ends it; nothing when the record ends first.
template <typename Character>
std::optional<std::span<const std::byte>> TextAt(const DaRecordHeader& record, std::size_t offset) {
  const std::span bytes = BytesOf(record);
  for (std::size_t end = offset; LiesIn(record, end, sizeof(Character)); end += sizeof(Character)) {
    Character character = 0;
    std::memcpy(&character, &bytes[end], sizeof character);
    if (character == 0) return bytes.subspan(offset, end - offset);
  }
  return std::nullopt;
}

template <typename Record>
bool HoldsItsParts(const Record& /*has_none*/) {
  return true;
}

bool HoldsItsParts(const DaStartRecord& start) {
  return LiesIn(start.header, start.objectName) && LiesIn(start.header, start.description) &&
         LiesIn(start.header, start.appName) && LiesIn(start.header, start.appDescription);
}

bool HoldsItsParts(const DaAttrRecord& item) {
  return LiesIn(item.header, item.name) && TextAt<char>(item.header, item.name.offset);
}

bool HoldsItsParts(const DaNtAttrRecord& item) {
  return TextAt<char16_t>(item.header, item.nameOffset).has_value();
}

bool HoldsItsParts(const DaDataRecord& data) {
  // Data is decrypted in place, which must not change the fields that have been checked here.
  return data.dataOffset >= offsetof(DaDataRecord, reserved) &&
         LiesIn(data.header, data.dataOffset, data.DataLength());
}

bool HoldsItsParts(const DaItemErrorRecord& error) { return LiesIn(error.header, error.name); }

bool HoldsItsParts(const DaCryptRecord& crypt) {
  return LiesIn(crypt.header, crypt.placeA) && LiesIn(crypt.header, crypt.placeB) &&
         LiesIn(crypt.header, crypt.placeC);
}

template <typename Record>
FormatFault AdmitAs(DaRecordHeader& record) {
  if (record.length < sizeof(Record)) return FormatFault::kTooShort;
  NetHostRecBody(record);
  return HoldsItsParts(RecordAs<Record>(record)) ? FormatFault::kNone : FormatFault::kStrayOffset;
}

FormatFault AdmitBody(DaRecordHeader& record) {
  switch (record.kind) {
    case DA_REC_START:
      return AdmitAs<DaStartRecord>(record);
    case DA_REC_OBJ_ATTR:
    case DA_REC_OBJ_NOCAT:
      return AdmitAs<DaAttrRecord>(record);
    case DA_REC_OBJ_SYS:
      return AdmitAs<DaExtAttrRecord>(record);
    case DA_REC_OBJ_DATA:
    case DA_REC_OBJ_OTHER_DATA:
      return AdmitAs<DaDataRecord>(record);
    case DA_REC_OBJ_ERR:
      return AdmitAs<DaItemErrorRecord>(record);
    case DA_REC_OBJ_END:
      return AdmitAs<DaItemEndRecord>(record);
    case DA_REC_END:
      return AdmitAs<DaEndRecord>(record);
    case DA_REC_NULL:
      return AdmitAs<DaRecordHeader>(record);
    case DA_REC_OBJ_NT_ATTR:
    case DA_REC_OBJ_NT_NOCAT:
      return AdmitAs<DaNtAttrRecord>(record);
    case DA_REC_OBJ_CRYPT:
      return AdmitAs<DaCryptRecord>(record);
  }
  return FormatFault::kUnknownKind;
}

}  // namespace

FormatFault AdmitBlock(std::span<std::byte> block) {
  if (block.size() < sizeof(DaBlockHeader)) return FormatFault::kNoHeader;
  DaBlockHeader& header = BlockHeaderOf(block);
  NetHostBlkHeader(header);
  if (header.version > kBlockVersion) return FormatFault::kVersion;
  if (header.bytesUsed > block.size()) return FormatFault::kOverrun;
  return header.bytesUsed < sizeof header ? FormatFault::kTooShort : FormatFault::kNone;
}

FormatFault AdmitRecord(std::span<std::byte> unread) {
  if (unread.size() < sizeof(DaRecordHeader)) return FormatFault::kNoHeader;
  DaRecordHeader& record = RecordAt(unread);
  NetHostRecHeader(record);
  if (record.headerVersion > kRecordHeaderVersion) return FormatFault::kVersion;
  if (record.length > unread.size()) return FormatFault::kOverrun;
  return AdmitBody(record);
}

std::span<std::byte> DataOf(DaDataRecord& record) {
  return BytesOf(record.header).subspan(record.dataOffset, record.DataLength());
}

std::span<const std::byte> DataOf(const DaExtAttrRecord& record) {
  // The body's own length and offset are in an unknown byte order.
  return BytesOf(record.header).subspan(sizeof record);
}

std::string_view NameOf(const DaAttrRecord& record) {
  return reinterpret_cast<const char*>(&BytesOf(record.header)[record.name.offset]);
}

std::span<const std::byte> NameOf(const DaNtAttrRecord& record) {
  return TextAt<char16_t>(record.header, record.nameOffset).value_or(std::span<const std::byte>());
}

std::span<const std::byte, kCryptBlockSize> BlockOf(const DaCryptRecord& record,
                                                    DaCryptPlace place) {
  return BytesOf(record.header).subspan(place.offset).first<kCryptBlockSize>();
}

}  // namespace zr4
