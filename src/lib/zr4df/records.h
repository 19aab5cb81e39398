// The records of the data stream, byte for byte. On the medium their numbers are big-endian
// (byte_order.h); a new record has zeros in all that is reserved. What varies in size follows the
// fixed part, and every offset counts from the start of the record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace zr4 {

enum DaRecordKind : std::uint32_t {
  DA_REC_START = 0,           ///< DaStartRecord
  DA_REC_OBJ_ATTR = 1,        ///< DaAttrRecord
  DA_REC_OBJ_SYS = 2,         ///< DaExtAttrRecord
  DA_REC_OBJ_DATA = 3,        ///< DaDataRecord
  DA_REC_OBJ_ERR = 4,         ///< DaItemErrorRecord
  DA_REC_OBJ_END = 5,         ///< DaItemEndRecord
  DA_REC_END = 6,             ///< DaEndRecord
  DA_REC_NULL = 7,            ///< Padding: a header and letters.
  DA_REC_OBJ_NT_ATTR = 8,     ///< DaNtAttrRecord
  DA_REC_OBJ_OTHER_DATA = 9,  ///< DaDataRecord, of other agents; readers pass over it.
  DA_REC_OBJ_NT_NOCAT = 10,   ///< DaNtAttrRecord of an item that is not catalogued
  DA_REC_OBJ_CRYPT = 11,      ///< DaCryptRecord
  DA_REC_OBJ_NOCAT = 12,      ///< DaAttrRecord of an item that is not catalogued
};

inline constexpr std::uint32_t kRecordMagic = 0xAAAAAAAA;
inline constexpr std::uint32_t kRecordHeaderVersion = 1002;

struct [[gnu::packed]] DaRecordHeader {
  std::uint32_t magic = kRecordMagic;
  DaRecordKind kind = DA_REC_NULL;
  std::uint32_t kindVersion = 0;
  std::uint32_t headerVersion = kRecordHeaderVersion;
  std::uint32_t sequence = 0;
  std::uint32_t length = 0;  ///< Of the whole record, without the padding behind it.
  std::array<std::byte, 8> reserved = {};
};
static_assert(sizeof(DaRecordHeader) == 32 && offsetof(DaRecordHeader, length) == 20);

/// Where a text lies in its record. The size counts the NUL.
struct [[gnu::packed]] DaTextPlace {
  std::uint16_t size = 0;
  std::uint16_t offset = 0;
};

/// The type of every object that the integration API writes.
inline constexpr std::int32_t OT_ZR4BAR = 5;

struct [[gnu::packed]] DaStartRecord {
  static constexpr std::uint32_t kVersion = 7;

  DaRecordHeader header;
  std::int32_t daID = 0;
  std::int32_t objectType = 0;
  std::int32_t backupType = 0;
  std::int32_t accessType = 0;
  std::int32_t accessValue = 0;
  std::int32_t protectionType = 0;
  std::int32_t protectionValue = 0;
  std::uint32_t startTime = 0;
  std::uint32_t sinceTime = 0;
  DaTextPlace objectName;
  DaTextPlace description;
  DaTextPlace appName;
  DaTextPlace appDescription;
  std::array<std::byte, 32> reserved = {};
};
static_assert(sizeof(DaStartRecord) == 116);
static_assert(offsetof(DaStartRecord, startTime) == 60);
static_assert(offsetof(DaStartRecord, objectName) == 68);

struct [[gnu::packed]] DaEndRecord {
  static constexpr std::uint32_t kVersion = 10;

  DaRecordHeader header;
  std::int32_t daID = 0;
  std::uint32_t startTime = 0;
  std::uint32_t endTime = 0;
  std::int32_t completionCode = 0;
  std::int32_t extra = 0;
  std::array<std::byte, 28> reserved = {};
};
static_assert(sizeof(DaEndRecord) == 80 && offsetof(DaEndRecord, completionCode) == 44);

struct [[gnu::packed]] DaAttrRecord {
  static constexpr std::uint32_t kVersion = 10;

  DaRecordHeader header;
  std::uint32_t itemId = 0;
  std::uint32_t itemType = 0;
  std::uint32_t secondWord = 0;
  std::uint16_t ownerLow = 0;
  std::uint16_t groupLow = 0;
  std::uint16_t mode = 0;
  std::uint16_t gap = 0;
  std::uint32_t timeA = 0;
  std::uint32_t timeB = 0;
  std::uint32_t modifiedTime = 0;
  std::uint32_t timeC = 0;
  std::uint32_t sizeLow = 0;
  std::uint32_t secondSizeLow = 0;
  DaTextPlace name;
  std::uint32_t reservedWord = 0;
  std::uint16_t ownerHigh = 0;
  std::uint16_t groupHigh = 0;
  std::uint32_t sizeHigh = 0;
  std::uint32_t secondSizeHigh = 0;
  std::array<std::byte, 20> reserved = {};
  std::array<std::byte, 32> opaque = {};

  std::uint32_t Owner() const { return std::uint32_t{ownerHigh} << 16 | ownerLow; }
  std::uint32_t Group() const { return std::uint32_t{groupHigh} << 16 | groupLow; }
  std::uint64_t Size() const { return std::uint64_t{sizeHigh} << 32 | sizeLow; }
};
static_assert(sizeof(DaAttrRecord) == 148);
static_assert(offsetof(DaAttrRecord, modifiedTime) == 60 && offsetof(DaAttrRecord, name) == 76);
static_assert(offsetof(DaAttrRecord, ownerHigh) == 84 && offsetof(DaAttrRecord, opaque) == 116);

/// Written by other agents of the suite. The name is UTF-16.
struct [[gnu::packed]] DaNtAttrRecord {
  DaRecordHeader header;
  std::uint32_t itemId = 0;
  std::uint32_t unreadFirst = 0;
  std::uint32_t attributes = 0;
  std::uint32_t itemType = 0;
  std::uint32_t secondWord = 0;
  std::uint32_t times[6] = {};
  std::uint32_t modifiedTime = 0;
  std::uint32_t unreadSecond = 0;
  std::uint32_t sizeLow = 0;
  std::uint32_t sizeHigh = 0;
  std::uint32_t unreadThird = 0;
  std::uint16_t unreadBeforeName[3] = {};
  std::uint16_t nameOffset = 0;
  std::uint16_t unreadAfterName[2] = {};

  std::uint64_t Size() const { return std::uint64_t{sizeHigh} << 32 | sizeLow; }
};
static_assert(sizeof(DaNtAttrRecord) == 108 && offsetof(DaNtAttrRecord, nameOffset) == 102);
static_assert(offsetof(DaNtAttrRecord, times) == 52 && offsetof(DaNtAttrRecord, sizeLow) == 84);

/// The codings of a data record. Any other value names an encoding.
inline constexpr std::int32_t kCodingPlain = 0;
inline constexpr std::int32_t kCodingEncrypted = 3;

struct [[gnu::packed]] DaDataRecord {
  static constexpr std::uint32_t kVersion = 7;
  /// Up to this header version a record has only the low half of the length.
  static constexpr std::uint32_t kLastShortHeaderVersion = 1001;

  DaRecordHeader header;
  std::uint32_t itemId = 0;
  std::uint32_t itemOffsetLow = 0;
  std::uint32_t itemOffsetHigh = 0;
  std::uint16_t dataLengthLow = 0;
  std::uint16_t dataOffset = 0;
  std::int32_t compression = 0;
  std::int32_t coding = kCodingPlain;
  std::uint16_t dataLengthHigh = 0;
  std::uint16_t reservedHalf = 0;
  std::array<std::byte, 28> reserved = {};

  std::uint32_t DataLength() const {
    if (header.headerVersion <= kLastShortHeaderVersion) return dataLengthLow;
    return std::uint32_t{dataLengthHigh} << 16 | dataLengthLow;
  }
};
static_assert(sizeof(DaDataRecord) == 88 && offsetof(DaDataRecord, dataLengthLow) == 44);
static_assert(offsetof(DaDataRecord, dataLengthHigh) == 56);

/// Where a data record's data may begin at the soonest. The conversion to host order, done in
/// place, turns the bytes of every field before it, the reserved half word too: it would turn data.
inline constexpr std::size_t kLeastDataOffset = offsetof(DaDataRecord, reserved);
static_assert(kLeastDataOffset == 60);

/// The body stays in the byte order of the host that wrote it.
struct [[gnu::packed]] DaExtAttrRecord {
  static constexpr std::uint32_t kVersion = 22;

  DaRecordHeader header;
  std::uint32_t itemId = 0;
  std::uint16_t dataLength = 0;
  std::uint16_t dataOffset = 0;
  std::array<std::byte, 24> reserved = {};
};
static_assert(sizeof(DaExtAttrRecord) == 64 && offsetof(DaExtAttrRecord, dataOffset) == 38);

struct [[gnu::packed]] DaItemEndRecord {
  static constexpr std::uint32_t kVersion = 7;

  DaRecordHeader header;
  std::uint32_t itemId = 0;
  std::int32_t completionCode = 0;
  std::array<std::byte, 24> reserved = {};
};
static_assert(sizeof(DaItemEndRecord) == 64 && offsetof(DaItemEndRecord, completionCode) == 36);

/// Ends an item too, and may be read as a DaItemEndRecord.
struct [[gnu::packed]] DaItemErrorRecord {
  static constexpr std::uint32_t kVersion = 7;

  DaRecordHeader header;
  std::uint32_t itemId = 0;
  std::int32_t errorCode = 0;
  DaTextPlace name;
  std::array<std::byte, 20> reserved = {};
};
static_assert(sizeof(DaItemErrorRecord) == 64 && offsetof(DaItemErrorRecord, name) == 40);

inline constexpr std::uint32_t kNullRecordVersion = 7;
inline constexpr std::byte kNullRecordFill{'x'};

inline constexpr std::size_t kCryptBlockSize = 16;

/// Where a block of the encryption library's metadata lies in its record.
struct [[gnu::packed]] DaCryptPlace {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

/// A reader finds the blocks by their places: another writer may have laid them out otherwise.
struct [[gnu::packed]] DaCryptRecord {
  static constexpr std::uint32_t kVersion = 3;

  DaRecordHeader header;
  std::uint16_t algorithm = 0;
  std::uint16_t alwaysOne = 1;
  DaCryptPlace placeA;
  DaCryptPlace placeB;
  DaCryptPlace placeC;
  std::uint32_t keyCrc = 0;
  std::array<std::byte, 32> reserved = {};
  std::array<std::byte, kCryptBlockSize> blockA = {};
  std::array<std::byte, kCryptBlockSize> blockB = {};
  std::array<std::byte, kCryptBlockSize> blockC = {};
};
static_assert(sizeof(DaCryptRecord) == 144);
static_assert(offsetof(DaCryptRecord, keyCrc) == 60 && offsetof(DaCryptRecord, blockA) == 96);

inline DaRecordHeader& RecordAt(std::span<std::byte> bytes) {
  return *reinterpret_cast<DaRecordHeader*>(bytes.data());
}

/// The record that begins with this header, as its kind says.
template <typename Record>
Record& RecordAs(DaRecordHeader& header) {
  return reinterpret_cast<Record&>(header);
}
template <typename Record>
const Record& RecordAs(const DaRecordHeader& header) {
  return reinterpret_cast<const Record&>(header);
}

/// The whole of a record in host order that lies in its block.
inline std::span<std::byte> BytesOf(DaRecordHeader& header) {
  return {reinterpret_cast<std::byte*>(&header), header.length};
}
inline std::span<const std::byte> BytesOf(const DaRecordHeader& header) {
  return {reinterpret_cast<const std::byte*>(&header), header.length};
}

/// Puts a fixed part at the start of the room reserved for its record.
template <typename Record>
void PlaceRecord(std::byte* room, const Record& record) {
  std::memcpy(room, &record, sizeof record);
}

}  // namespace zr4
