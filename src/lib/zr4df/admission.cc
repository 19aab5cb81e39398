#include "lib/zr4df/admission.h"

#include <cstring>
#include <optional>
#include <type_traits>

#include "lib/zr4df/byte_order.h"

namespace zr4 {
namespace {

/// Whether the part lies within a record of that length.
bool LiesIn(std::size_t length, std::uint64_t offset, std::uint64_t size) {
  return offset + size <= length;
}

bool LiesIn(std::size_t length, DaTextPlace text) { return LiesIn(length, text.offset, text.size); }

bool LiesIn(std::size_t length, DaCryptPlace block) {
  return LiesIn(length, block.offset, block.length) &&
         LiesIn(length, block.offset, kCryptBlockSize);
}

/// The text at the offset, without the zero that ends it; nothing when the record ends first.
template <typename Character>
std::optional<std::span<const std::byte>> TextAt(std::span<const std::byte> record,
                                                 std::size_t offset) {
  for (std::size_t end = offset; LiesIn(record.size(), end, sizeof(Character));
       end += sizeof(Character)) {
    Character character = 0;
    std::memcpy(&character, &record[end], sizeof character);
    if (character == 0) return record.subspan(offset, end - offset);
  }
  return std::nullopt;
}

// Each looks at the copy of a record, which holds all that they read, though perhaps not all of the
// record: its length is the header's.

template <typename Record>
bool HoldsItsParts(const Record& /*has_none*/, std::span<const std::byte> /*copy*/) {
  return true;
}

bool HoldsItsParts(const DaStartRecord& start, std::span<const std::byte> /*copy*/) {
  const std::size_t length = start.header.length;
  return LiesIn(length, start.objectName) && LiesIn(length, start.description) &&
         LiesIn(length, start.appName) && LiesIn(length, start.appDescription);
}

bool HoldsItsParts(const DaAttrRecord& item, std::span<const std::byte> copy) {
  return LiesIn(item.header.length, item.name) && TextAt<char>(copy, item.name.offset);
}

bool HoldsItsParts(const DaNtAttrRecord& item, std::span<const std::byte> copy) {
  return TextAt<char16_t>(copy, item.nameOffset).has_value();
}

bool HoldsItsParts(const DaDataRecord& data, std::span<const std::byte> /*copy*/) {
  return data.dataOffset >= kLeastDataOffset &&
         LiesIn(data.header.length, data.dataOffset, data.DataLength());
}

bool HoldsItsParts(const DaItemErrorRecord& error, std::span<const std::byte> /*copy*/) {
  return LiesIn(error.header.length, error.name);
}

bool HoldsItsParts(const DaCryptRecord& crypt, std::span<const std::byte> /*copy*/) {
  const std::size_t length = crypt.header.length;
  return LiesIn(length, crypt.placeA) && LiesIn(length, crypt.placeB) &&
         LiesIn(length, crypt.placeC);
}

/// How much of a record of this layout its readers read: all, but for the data of a data record,
/// which they read in place, and the letters of padding.
template <typename Record>
std::size_t ReadPartOf(std::size_t length) {
  constexpr bool tail_unread =
      std::is_same_v<Record, DaDataRecord> || std::is_same_v<Record, DaRecordHeader>;
  return tail_unread ? sizeof(Record) : length;
}

/// `copy` holds the header, which was checked.
template <typename Record>
FormatFault AdmitAs(std::span<std::byte> record, Vector<std::byte>& copy) {
  static_assert(std::is_trivially_copyable_v<Record>);
  if (record.size() < sizeof(Record)) return FormatFault::kTooShort;
  NetHostRecBody(RecordAt(record), RecordAt(copy).kind);
  copy.insert(copy.end(), record.begin() + sizeof(DaRecordHeader),
              record.begin() + ReadPartOf<Record>(record.size()));
  const auto& fixed = *reinterpret_cast<const Record*>(copy.data());
  return HoldsItsParts(fixed, copy) ? FormatFault::kNone : FormatFault::kStrayOffset;
}

/// `record` ends where the checked length says.
FormatFault AdmitBody(std::span<std::byte> record, Vector<std::byte>& copy) {
  switch (RecordAt(copy).kind) {
    case DA_REC_START:
      return AdmitAs<DaStartRecord>(record, copy);
    case DA_REC_OBJ_ATTR:
    case DA_REC_OBJ_NOCAT:
      return AdmitAs<DaAttrRecord>(record, copy);
    case DA_REC_OBJ_SYS:
      return AdmitAs<DaExtAttrRecord>(record, copy);
    case DA_REC_OBJ_DATA:
    case DA_REC_OBJ_OTHER_DATA:
      return AdmitAs<DaDataRecord>(record, copy);
    case DA_REC_OBJ_ERR:
      return AdmitAs<DaItemErrorRecord>(record, copy);
    case DA_REC_OBJ_END:
      return AdmitAs<DaItemEndRecord>(record, copy);
    case DA_REC_END:
      return AdmitAs<DaEndRecord>(record, copy);
    case DA_REC_NULL:
      return AdmitAs<DaRecordHeader>(record, copy);
    case DA_REC_OBJ_NT_ATTR:
    case DA_REC_OBJ_NT_NOCAT:
      return AdmitAs<DaNtAttrRecord>(record, copy);
    case DA_REC_OBJ_CRYPT:
      return AdmitAs<DaCryptRecord>(record, copy);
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

FormatFault AdmitRecord(std::span<std::byte> unread, RecordCopy& copy) {
  Vector<std::byte>& taken = copy.bytes_;
  taken.clear();
  DaRecordHeader header;
  if (unread.size() < sizeof header) return FormatFault::kNoHeader;
  TakeHeader(unread, header, NetHostRecHeader);
  const auto* checked = reinterpret_cast<const std::byte*>(&header);
  taken.assign(checked, checked + sizeof header);

  if (header.headerVersion > kRecordHeaderVersion) return FormatFault::kVersion;
  if (header.length > unread.size()) return FormatFault::kOverrun;
  return AdmitBody(unread.first(header.length), taken);
}

std::span<std::byte> DataOf(DaDataRecord& record) {
  return BytesOf(record.header).subspan(record.dataOffset, record.DataLength());
}

std::span<const std::byte> DataOf(const DaExtAttrRecord& record) {
  // The body's own length and offset are in an unknown byte order.
  return BytesOf(record.header).subspan(sizeof record);
}

std::string_view NameOf(const DaAttrRecord& record) {
  const std::optional name = TextAt<char>(BytesOf(record.header), record.name.offset);
  if (!name) return "";
  return {reinterpret_cast<const char*>(name->data()), name->size()};
}

std::span<const std::byte> NameOf(const DaNtAttrRecord& record) {
  return TextAt<char16_t>(BytesOf(record.header), record.nameOffset)
      .value_or(std::span<const std::byte>());
}

std::optional<std::span<const std::byte, kCryptBlockSize>> BlockOf(const DaCryptRecord& record,
                                                                   DaCryptPlace place) {
  const std::span<const std::byte> bytes = BytesOf(record.header);
  if (!LiesIn(bytes.size(), place.offset, kCryptBlockSize)) return std::nullopt;
  return bytes.subspan(place.offset).first<kCryptBlockSize>();
}

}  // namespace zr4
