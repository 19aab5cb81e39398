// Numbers, truths and bytes from and to text, whatever the locale.
#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "lib/cmn/base/format.h"
#include "lib/cmn/text/trimming.h"

namespace zr4 {

inline constexpr int kHexadecimal = 16;
inline constexpr int kHalfBits = 32;
/// Enough characters for any double with six decimals.
inline constexpr std::size_t kLongestDouble = 320;
/// What "%p" writes for a null pointer.
inline constexpr std::string_view kNullAddress = "(nil)";

/// The Scan calls read from the front of a text, behind any white space, and move the text past
/// what they read. On false nothing has changed.
///
/// A decimal number as scanf reads it: one beyond the type's range gives the nearest that fits,
/// and for an unsigned type a minus sign wraps around.
template <std::integral T>
bool ScanNumber(std::string_view& text, T& value) {
  using Limits = std::numeric_limits<T>;
  std::string_view rest = TrimmedFront(text);
  const bool negative = rest.starts_with('-');
  if (negative || rest.starts_with('+')) rest.remove_prefix(1);

  std::uint64_t digits = 0;
  const auto [end, error] = std::from_chars(rest.begin(), rest.end(), digits);
  if (error == std::errc::invalid_argument) return false;
  if (error != std::errc() || digits > static_cast<std::uint64_t>(Limits::max())) {
    value = negative && Limits::is_signed ? Limits::min() : Limits::max();
  } else {
    value = static_cast<T>(negative ? 0 - digits : digits);
  }
  text = {end, rest.end()};
  return true;
}

/// The low and then the high 32 bits of a number, each signed or not.
bool ScanHalves(std::string_view& text, std::uint64_t& value);
bool ScanDouble(std::string_view& text, double& value);
/// What "%p" writes.
bool ScanAddress(std::string_view& text, void*& value);
/// Up to `longest` characters that are not white space.
bool ScanWord(std::string_view& text, std::string_view& word,
              std::size_t longest = std::string_view::npos);
/// Exactly these characters, with no white space before them.
bool ScanLiteral(std::string_view& text, std::string_view literal);

/// The number at the front of a text, or `fallback` when there is none.
template <std::integral T = int>
T NumberOr(const char* text, T fallback = 0) {
  std::string_view rest = View(text);
  ScanNumber(rest, fallback);
  return fallback;
}

/// These give 1 when they stored a value, 0 when the text is null or something else, and -1 when
/// it is empty or blank. `valid` receives the same.
int StrAtoi(const char* text, int& value, int* valid = nullptr);
int StrAtoLONG(const char* text, std::int32_t& value, int* valid = nullptr);
int StrAtol(const char* text, long& value, int* valid = nullptr);
int StrAtoULONG(const char* text, std::uint32_t& value, int* valid = nullptr);
int StrAtoAddr(const char* text, void*& value, int* valid = nullptr);
int StrAtoOFF_T64(const char* text, std::int64_t& value, int* valid = nullptr);
/// A number, or true, yes, on (1), false, no, off (0) in any case.
int StrAtoBool(const char* text, int& value, int* valid = nullptr);
/// Joins two 32-bit halves, a null `high` being 0. The number of halves read; the value is stored
/// when all were.
int StrLowHighToOFF_T64(const char* low, const char* high, std::int64_t& value,
                        int* valid = nullptr);

/// In decimal, valid until the next call of any of the three.
const char* StrFromInt(int value);
const char* StrFromOFF_T64(std::int64_t value);
const char* StrFromLowHighStr(const char* low, const char* high);

/// Two upper-case digits for each byte. 0, or -1 when there are no bytes or not all of them fit.
int StrBytesToHex(std::span<const std::byte> bytes, std::span<char> target);
/// Stops when the target is full. 0, or -1 at a bad or unpaired digit; `count` is the bytes stored.
int StrHexToBytes(const char* text, std::span<std::byte> target, std::size_t& count);

/// For CmnScaleDoubleSize: as `target`, the unit that reads best; as `least`, the current unit.
inline constexpr int kAnyUnit = -1;
/// Scales a size up to a larger unit, each being 1024 of the one before. A size that is not 0 never
/// comes out so small that it would be shown as 0.
void CmnScaleDoubleSize(double& value, int& unit, int target, int least);

}  // namespace zr4
