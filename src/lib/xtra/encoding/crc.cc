#include "lib/xtra/encoding/crc.h"

#include <array>
#include <bit>
#include <cstring>

namespace zr4 {
namespace {

constexpr std::uint32_t kReflectedPolynomial = 0xEDB88320;
constexpr std::size_t kSlices = 16;
constexpr std::size_t kWordSize = sizeof(std::uint32_t);

/// Table n gives the CRC of a byte that n zero bytes follow.
constexpr auto kTables = [] {
  std::array<std::array<std::uint32_t, 256>, kSlices> tables = {};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    std::uint32_t crc = byte;
    for (auto& table : tables) {
      for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) * kReflectedPolynomial);
      table[byte] = crc;
    }
  }
  return tables;
}();

std::uint32_t AddByte(std::uint32_t crc, std::byte byte) {
  return (crc >> 8) ^ kTables[0][(crc ^ std::to_integer<std::uint32_t>(byte)) & 0xFF];
}

// The CRC wants a word's first byte lowest, which is how a little-endian host loads it.
std::uint32_t LoadNative(const std::byte* bytes) {
  std::uint32_t word = 0;
  std::memcpy(&word, bytes, kWordSize);
  return word;
}

std::uint32_t LoadByteByByte(const std::byte* bytes) {
  std::uint32_t word = 0;
  for (std::size_t i = kWordSize; i-- > 0;) word = word << 8 | std::to_integer<unsigned>(bytes[i]);
  return word;
}

/// The share of a word that `following` more bytes of the step follow.
std::uint32_t Slice(std::uint32_t word, std::size_t following) {
  return kTables[following + 3][word & 0xFF] ^ kTables[following + 2][(word >> 8) & 0xFF] ^
         kTables[following + 1][(word >> 16) & 0xFF] ^ kTables[following][word >> 24];
}

template <std::uint32_t (*Load)(const std::byte*)>
std::uint32_t SlicingBy16(std::span<const std::byte> data) {
  std::uint32_t crc = 0;
  while (!data.empty() && reinterpret_cast<std::uintptr_t>(data.data()) % kWordSize != 0) {
    crc = AddByte(crc, data.front());
    data = data.subspan(1);
  }
  for (; data.size() >= kSlices; data = data.subspan(kSlices)) {
    crc = Slice(Load(&data[0]) ^ crc, 12) ^ Slice(Load(&data[4]), 8) ^ Slice(Load(&data[8]), 4) ^
          Slice(Load(&data[12]), 0);
  }
  for (const std::byte byte : data) crc = AddByte(crc, byte);
  return crc;
}

}  // namespace

std::uint32_t SlicingBy16CRC32_32bit_LE(std::span<const std::byte> data) {
  return SlicingBy16<LoadNative>(data);
}

std::uint32_t SlicingBy16CRC32_32bit_BE(std::span<const std::byte> data) {
  return SlicingBy16<LoadByteByByte>(data);
}

std::uint32_t CmnGenerateCRC(std::span<const std::byte> data) {
  return std::endian::native == std::endian::little ? SlicingBy16CRC32_32bit_LE(data)
                                                    : SlicingBy16CRC32_32bit_BE(data);
}

}  // namespace zr4
