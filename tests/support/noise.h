#pragma once

#include <algorithm>
#include <random>
#include <string>

namespace zr4::test {

/// Bytes in which a piece that is lost, repeated or moved shows.
inline std::string Noise(size_t size, unsigned seed = 1) {
  std::string bytes(size, '\0');
  std::ranges::generate(bytes, std::minstd_rand(seed));
  return bytes;
}

}  // namespace zr4::test
