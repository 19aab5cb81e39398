// How passwords are written in configurations. It keeps them from a passing glance and no more:
// anyone can undo it, so a scrambled text is as secret as the plain one.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "lib/cmn/base/memory.h"

namespace zr4 {

/// Four letters for each UTF-16 unit of the password, and back. Null gives null.
OwnedText EncodePassword(const char* password);
OwnedText DecodePassword(const char* encoded);

/// Writes four hex digits of a seed, two for each byte, and a NUL. Gives the number of digits, or 0
/// when the target is too small. A text is scrambled with its NUL.
std::size_t CmnScrambleBytes(std::span<const std::byte> data, std::span<char> target);
std::size_t CmnScrambleBytes(const char* text, std::span<char> target);

/// Gives the number of bytes written; stops when the target is full.
std::size_t CmnUnScrambleBytes(std::string_view text, std::span<std::byte> target);

/// A byte as two upper-case hex digits, and back. ByteToChars gives 2.
std::size_t ByteToChars(std::byte byte, std::span<char, 2> target);
std::byte CharsToByte(std::span<const char, 2> digits);

}  // namespace zr4
