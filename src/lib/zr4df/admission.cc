#include "lib/zr4df/admission.h"

#include <cstring>
#include <optional>
#include <type_traits>

#include "lib/zr4df/byte_order.h"

namespace zr4 {
namespace {

/// Whether the part lies within the record's bytes, which end where its checked length says.
bool LiesIn(std::span<const std::byte> record, std::uint64_t offset, std::uint64_t size) {
  return offset + size <= record.size();
}

bool LiesIn(std::span<const std::byte> record, DaTextPlace text) {
  return LiesIn(record, text.offset, text.size);
}

bool LiesIn(std::span<const std::byte> record, DaCryptPlace block) {
  return LiesIn(record, block.offset, block.length) &&
         LiesIn(record, block.offset, kCryptBlockSize);
}

/// The text at the offset, without the zero that ends it; nothing when the record ends first.
template <typename Character>
std::optional<std::span<const std::byte>> TextAt(std::span<const std::byte> record,
                                                 std::size_t offset) {
  for (std::size_t end = offset; LiesIn(record, end, sizeof(Character)); end += sizeof(Character)) {
    Character character = 0;
    std::memcpy(&character, &record[end], sizeof character);
    if (character == 0) return record.subspan(offset, end - offset);
  }
  return std::nullopt;
}

template <typename Record>
bool HoldsItsParts(const Record& /*has_none*/, std::span<const std::byte> /*record*/) {
  return true;
}

bool HoldsItsParts(const DaStartRecord& start, std::span<const std::byte> record) {
  return LiesIn(record, start.objectName) && LiesIn(record, start.description) &&
         LiesIn(record, start.appName) && LiesIn(record, start.appDescription);
}

bool HoldsItsParts(const DaAttrRecord& item, std::span<const std::byte> record) {
  return LiesIn(record, item.name) && TextAt<char>(record, item.name.offset);
}

bool HoldsItsParts(const DaNtAttrRecord& item, std::span<const std::byte> record) {
  return TextAt<char16_t>(record, item.nameOffset).has_value();
}

bool HoldsItsParts(const DaDataRecord& data, std::span<const std::byte> record) {
  // Data is decrypted in place, which must not change the fields that have been checked here.
  return data.dataOffset >= offsetof(DaDataRecord, reserved) &&
         LiesIn(record, data.dataOffset, data.DataLength());
}

bool HoldsItsParts(const DaItemErrorRecord& error, std::span<const std::byte> record) {
  return LiesIn(record, error.name);
}

bool HoldsItsParts(const DaCryptRecord& crypt, std::span<const std::byte> record) {
  return LiesIn(record, crypt.placeA) && LiesIn(record, crypt.placeB) &&
         LiesIn(record, crypt.placeC);
}

/// The fixed part, taken from the record once, with the header that was checked.
template <typename Record>
Record FixedPartOf(std::span<const std::byte> record, const DaRecordHeader& header) {
  static_assert(std::is_trivially_copyable_v<Record>);
  Record fixed;
  std::memcpy(&fixed, record.data(), sizeof fixed);
  if constexpr (std::is_same_v<Record, DaRecordHeader>) {
    fixed = header;
  } else {
    fixed.header = header;
  }
  return fixed;
}

template <typename Record>
FormatFault AdmitAs(std::span<std::byte> record, const DaRecordHeader& header) {
  if (header.length < sizeof(Record)) return FormatFault::kTooShort;
  NetHostRecBody(RecordAt(record), header.kind);
  return HoldsItsParts(FixedPartOf<Record>(record, header), record) ? FormatFault::kNone
                                                                    : FormatFault::kStrayOffset;
}

/// `record` ends where the checked length says.
FormatFault AdmitBody(std::span<std::byte> record, const DaRecordHeader& header) {
  switch (header.kind) {
    case DA_REC_START:
      return AdmitAs<DaStartRecord>(record, header);
    case DA_REC_OBJ_ATTR:
    case DA_REC_OBJ_NOCAT:
      return AdmitAs<DaAttrRecord>(record, header);
    case DA_REC_OBJ_SYS:
      return AdmitAs<DaExtAttrRecord>(record, header);
    case DA_REC_OBJ_DATA:
    case DA_REC_OBJ_OTHER_DATA:
      return AdmitAs<DaDataRecord>(record, header);
    case DA_REC_OBJ_ERR:
      return AdmitAs<DaItemErrorRecord>(record, header);
    case DA_REC_OBJ_END:
      return AdmitAs<DaItemEndRecord>(record, header);
    case DA_REC_END:
      return AdmitAs<DaEndRecord>(record, header);
    case DA_REC_NULL:
      return AdmitAs<DaRecordHeader>(record, header);
    case DA_REC_OBJ_NT_ATTR:
    case DA_REC_OBJ_NT_NOCAT:
      return AdmitAs<DaNtAttrRecord>(record, header);
    case DA_REC_OBJ_CRYPT:
      return AdmitAs<DaCryptRecord>(record, header);
  }
  return FormatFault::kUnknownKind;
}

/// Converts the header at the front of the bytes once, into `header` and in place.
template <typename Header>
void TakeHeader(std::span<std::byte> bytes, Header& header, void (&convert)(Header&)) {
  std::memcpy(&header, bytes.data(), sizeof header);
  convert(header);
  std::memcpy(bytes.data(), &header, sizeof header);
}

}  // namespace

FormatFault AdmitBlock(std::span<std::byte> block, DaBlockHeader& header) {
  if (block.size() < sizeof header) return FormatFault::kNoHeader;
  TakeHeader(block, header, NetHostBlkHeader);
  if (header.version > kBlockVersion) return FormatFault::kVersion;
  if (header.bytesUsed > block.size()) return FormatFault::kOverrun;
  return header.bytesUsed < sizeof header ? FormatFault::kTooShort : FormatFault::kNone;
}

FormatFault AdmitRecord(std::span<std::byte> unread, DaRecordHeader& header) {
  if (unread.size() < sizeof header) return FormatFault::kNoHeader;
  TakeHeader(unread, header, NetHostRecHeader);
  if (header.headerVersion > kRecordHeaderVersion) return FormatFault::kVersion;
  if (header.length > unread.size()) return FormatFault::kOverrun;
  return AdmitBody(unread.first(header.length), header);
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
  return TextAt<char16_t>(BytesOf(record.header), record.nameOffset)
      .value_or(std::span<const std::byte>());
}

std::span<const std::byte, kCryptBlockSize> BlockOf(const DaCryptRecord& record,
                                                    DaCryptPlace place) {
  return BytesOf(record.header).subspan(place.offset).first<kCryptBlockSize>();
}

}  // namespace zr4
