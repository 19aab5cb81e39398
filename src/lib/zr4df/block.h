// The data stream of a backup object is a series of equal blocks. Each has this header and then
// whole records (records.h), every one starting at a multiple of 8 from the block's start.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zr4 {

inline constexpr std::uint32_t kBlockMagic = 0xBBBBBBBB;
inline constexpr std::uint32_t kBlockByteOrder = 0x41424344;
inline constexpr std::uint32_t kBlockVersion = 1001;

/// Packed, like every record, because a buffer of an odd size puts the next one at an odd address.
struct [[gnu::packed]] DaBlockHeader {
  std::uint32_t magic = kBlockMagic;
  std::uint32_t byteOrder = kBlockByteOrder;
  std::int32_t daID = 0;
  std::uint32_t alwaysZero = 0;
  std::uint32_t alwaysOne = 1;
  std::uint32_t version = kBlockVersion;
  std::uint32_t sequence = 0;
  std::uint32_t blockSize = 0;
  std::uint32_t bytesUsed = 0;  ///< With this header, and with the padding behind each record.
  std::array<std::byte, 28> reserved = {};
};
static_assert(sizeof(DaBlockHeader) == 64);
static_assert(offsetof(DaBlockHeader, version) == 20 && offsetof(DaBlockHeader, bytesUsed) == 32);

inline DaBlockHeader& BlockHeaderOf(std::span<std::byte> block) {
  return *reinterpret_cast<DaBlockHeader*>(block.data());
}

inline constexpr std::size_t kRecordAlignment = 8;

constexpr std::size_t AlignedForRecord(std::size_t size) {
  return (size + kRecordAlignment - 1) / kRecordAlignment * kRecordAlignment;
}

}  // namespace zr4
