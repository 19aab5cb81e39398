// The suite's CRC-32: the reflected IEEE polynomial, but starting from 0 and with no final
// inversion, so it differs from zlib's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zr4 {

std::uint32_t CmnGenerateCRC(std::span<const std::byte> data);

/// The forms for little- and big-endian hosts, between which CmnGenerateCRC chooses.
std::uint32_t SlicingBy16CRC32_32bit_LE(std::span<const std::byte> data);
std::uint32_t SlicingBy16CRC32_32bit_BE(std::span<const std::byte> data);

}  // namespace zr4
