#include "lib/parse/gen_parser/value_scramble.h"

#include <utility>

namespace zr4 {
namespace {

// Stored values depend on all four.
constexpr char kForwardMask = 0x5A;
constexpr char kBackwardMask = 0x27;
constexpr char kLowest = '0';
constexpr char kHighest = '~';

/// What kHighest stands for: this much, and the rest in the next character.
constexpr int kCarry = kHighest - kLowest;

/// Mixes each byte with the mask and with the result for the byte before it.
void Chain(auto begin, auto end, char mask) {
  char previous = 0;
  for (; begin != end; ++begin) {
    *begin ^= previous ^ mask;
    previous = *begin;
  }
}

void Unchain(auto begin, auto end, char mask) {
  char previous = 0;
  for (; begin != end; ++begin) {
    const char chained = *begin;
    *begin ^= previous ^ mask;
    previous = chained;
  }
}

}  // namespace

Text PLEncode(std::string_view value) {
  Text bytes(value);
  Chain(bytes.begin(), bytes.end(), kForwardMask);
  Chain(bytes.rbegin(), bytes.rend(), kBackwardMask);

  Text scrambled;
  for (const unsigned char number : bytes) {
    scrambled.append(number / kCarry, kHighest);
    scrambled += static_cast<char>(kLowest + number % kCarry);
  }
  return scrambled;
}

Text PLDecode(std::string_view scrambled) {
  Text bytes;
  unsigned char number = 0;
  for (const char c : scrambled) {
    number += c - kLowest;
    if (c != kHighest) bytes += static_cast<char>(std::exchange(number, 0));
  }

  Unchain(bytes.rbegin(), bytes.rend(), kBackwardMask);
  Unchain(bytes.begin(), bytes.end(), kForwardMask);
  return bytes.substr(0, bytes.find('\0'));
}

}  // namespace zr4
