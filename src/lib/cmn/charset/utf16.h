// Between UTF-16, which some peers speak, and our UTF-8. A byte that is not valid UTF-8 travels as
// the unit U+EE00 + byte, so every byte string comes back as it was.
#pragma once

#include <cstddef>
#include <span>

#include "lib/cmn/charset/wide_text.h"
#include "lib/cmn/text/str_msg.h"

namespace zr4 {

/// A set of bits. Without kMessage or kCount, one text is converted with its terminator.
namespace conv {
inline constexpr unsigned kMessage = 1;    ///< Up to and with two terminators in a row.
inline constexpr unsigned kCount = 2;      ///< Exactly `count` source units, which must not be 0.
inline constexpr unsigned kMeasure = 4;    ///< Write nothing; the target may be null.
inline constexpr unsigned kExactSize = 8;  ///< For DynBufAdjustToNative.
inline constexpr unsigned kWriteMark = 16;
inline constexpr unsigned kNoMarkCheck = 32;  ///< A mark at the source's start is a character.
inline constexpr unsigned kBigEndian = 0x1000;
}  // namespace conv

/// The flags that convert a counted source whose mark gave this order.
constexpr unsigned CountedIn(ByteOrder order) {
  return conv::kCount | (order == ByteOrder::kBigEndian ? conv::kBigEndian : 0);
}

/// Convert into the target's buffer, which grows if it is the target's own. The bytes produced,
/// terminators included; or -1, with what did fit terminated. UTF-16 need not be aligned.
int DynConvW2S(const void* source, StrMsg* target, std::size_t count, unsigned flags);
int DynConvS2W(const char* source, StrMsg* target, std::size_t count, unsigned flags);

/// Grows an owned buffer by at least `need` bytes and moves `write` with it. The room left behind
/// `write`, or 0.
int DynConvExtendTarget(StrMsg& target, char*& write, int need);

/// One text in native order. The bytes written with the terminator, or -1 when it was cut.
int StrCopyW2S(std::span<char> target, const char16_t* source);
int StrCopyS2W(std::span<char16_t> target, const char* source);
/// The converted length in bytes or in units, without the terminator.
std::size_t StrLenW2S(const char16_t* source);
std::size_t StrLenS2W(const char* source);
/// Null converts as the empty text in the first pair, and gives null in the second.
OwnedText StrNewCopyW2S(const char16_t* source);
OwnedWideText StrNewCopyS2W(const char* source);
OwnedText StrNullCopyW2S(const char16_t* source);
OwnedWideText StrNullCopyS2W(const char* source);
/// Gives UTF-8 like StrNewCopyW2S, unlike the other W2A calls.
OwnedText StrNewCopyW2A(const char16_t* source);

/// Replaces received bytes that begin with a byte-order mark by their UTF-8, behind which there is
/// always a NUL. 1 when converted, 0 without a mark, -1 with nothing changed.
int DynBufAdjustToNative(OwnedText& buffer, std::size_t& length, unsigned flags = 0);

}  // namespace zr4
