// 16-bit texts without UTF-8: byte-order marks, what a text holds, and one unit for each byte.
// A null text counts as empty unless a call says otherwise.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "lib/cmn/base/memory.h"

namespace zr4 {

using OwnedWideText = Owned<char16_t[]>;

/// Room for `length` units and a terminator, all zero.
OwnedWideText AllocateWideText(std::size_t length);

inline constexpr char16_t kByteOrderMark = 0xFEFF;
/// The units that carry bytes which are not valid UTF-8.
inline constexpr char16_t kFirstRawByteUnit = 0xEE80;
inline constexpr char16_t kLastRawByteUnit = 0xEEFF;

constexpr bool IsRawByteUnit(char32_t unit) {
  return unit >= kFirstRawByteUnit && unit <= kLastRawByteUnit;
}
constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

enum class ByteOrder { kNoMark = 0, kLittleEndian = 1, kBigEndian = 2 };
enum class UnitOrder { kNoMark = 0, kNative = 1, kSwapped = 2 };

/// What the mark at the start says.
ByteOrder MsgCheckLEBOM(std::string_view bytes);
UnitOrder MsgCheckBOM(const char16_t* text);
UnitOrder IsStringMarkedUnicode(const char16_t* text);

/// For StrMaxBitsUTF16LE's `start`.
inline constexpr int kScanAllUnits = 0;
inline constexpr int kScanFirstUnit = -1;
/// The bits that the widest unit needs: 7, 8, 16, or 20 for a surrogate. With one of those as
/// `start` it gives at least that, and stops at the first wider unit.
int StrMaxBitsUTF16LE(const char16_t* source, int start);
bool StrUsesPUAspecialUTF16LE(const char16_t* source);
bool StrIsPureAscii(const char* text);
/// Whether every unit fits a byte.
bool IsConvertableW2A(const char16_t* source);

std::size_t lstrlenW(const char16_t* source);
std::size_t lstrlenA(const char* text);

/// The characters written with the terminator; for an empty target, the number needed.
std::size_t StrCopyW2A(std::span<char> target, const char16_t* source);
std::size_t StrCopyA2W(std::span<char16_t> target, const char* text);
OwnedWideText StrNewCopyA2W(const char* text);
/// Null for null.
OwnedWideText StrNullCopyA2W(const char* text);
OwnedText StrNullCopyW2A(const char16_t* source);

/// Whole messages, in place. A wide one begins with its mark and ends at two zero units or with the
/// buffer. 1, or -1 for an empty buffer.
///
/// To 8-bit text from the buffer's start, with '_' for what does not fit a byte.
int MsgUnicode2Ascii(std::span<char16_t> buffer);
int MsgReversedUnicode2Ascii(std::span<char16_t> buffer);
/// One of the two, by the mark; 0 without one.
int MsgAdjustToNative(std::span<char16_t> buffer);
/// Swap the bytes of each unit of the message, or of the whole buffer.
int MsgReversedUnicode2Unicode(std::span<char16_t> buffer);
int BufReversedUnicode2Unicode(std::span<char16_t> buffer);
/// Widens the 8-bit message at the buffer's start; -1 also when the result would not fit.
int MsgAscii2Unicode(std::span<char16_t> buffer);

}  // namespace zr4
