// An image that is stored nowhere. No two of its words are alike, so a byte that is lost, doubled
// or misplaced shows, even by a multiple of 4 GiB. Offsets and sizes are multiples of 8.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace bench {

constexpr uint64_t PatternWord(uint64_t offset) { return (offset + 1) * 0x9E3779B97F4A7C15; }

inline void FillWithPattern(uint64_t offset, std::span<char> bytes) {
  for (size_t at = 0; at < bytes.size(); at += sizeof(uint64_t)) {
    const uint64_t word = PatternWord(offset + at);
    std::memcpy(&bytes[at], &word, sizeof word);
  }
}

inline bool MatchesPattern(uint64_t offset, std::string_view bytes) {
  if (bytes.size() % sizeof(uint64_t) != 0) return false;
  for (size_t at = 0; at < bytes.size(); at += sizeof(uint64_t)) {
    const uint64_t word = PatternWord(offset + at);
    if (std::memcmp(&bytes[at], &word, sizeof word) != 0) return false;
  }
  return true;
}

}  // namespace bench
