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

void Chain(auto begin, auto end, char mask) {
  char previous = 0;
  for (; begin != end; ++begin) previous = *begin ^= previous ^ mask;
}

void Unchain(auto begin, auto end, char mask) {
  char previous = 0;
  for (; begin != end; ++begin) *begin ^= std::exchange(previous, *begin) ^ mask;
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
