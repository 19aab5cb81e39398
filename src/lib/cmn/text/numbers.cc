/*
 * Reads numbers, addresses, words and truth values from text, and writes numbers and bytes as
 * text. The Scan functions work on a view and move it only on success, so they can be chained
 * along one text. The StrAto functions go through Convert, which adds the cases of null and blank
 * text and reports one count both as the result and through the pointer. The StrFrom functions all
 * end in StrFromOFF_T64 and its static buffer.
 */
#include "lib/cmn/text/numbers.h"

#include <algorithm>
#include <cmath>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

constexpr int kEndOfInput = -1;
constexpr std::size_t kDigitsPerByte = 2;

struct TruthWord {
  const char* word;
  int value;
};
constexpr TruthWord kTruthWords[] = {{"true", 1},  {"yes", 1}, {"on", 1},
                                     {"false", 0}, {"no", 0},  {"off", 0}};

/// Gives the count, and stores it for a caller who asked.
int Tell(int count, int* valid) {
  if (valid != nullptr) *valid = count;
  return count;
}

/// What sscanf would answer for one conversion.
template <typename T>
int Convert(const char* text, T& value, int* valid,
            bool (*scan)(std::string_view&, T&) = ScanNumber<T>) {
  if (text == nullptr) return Tell(0, valid);
  std::string_view rest = TrimmedFront(text);
  if (rest.empty()) return Tell(kEndOfInput, valid);
  return Tell(scan(rest, value) ? 1 : 0, valid);
}

std::uint64_t Join(std::uint32_t low, std::uint32_t high) {
  return std::uint64_t{high} << kHalfBits | low;
}

/// from_chars on `digits`, which is the end of `text`.
template <typename T>
bool ScanFrom(std::string_view digits, std::string_view& text, T& value, auto... style) {
  const auto [end, error] = std::from_chars(digits.begin(), digits.end(), value, style...);
  if (error != std::errc()) return false;
  text = {end, text.end()};
  return true;
}

}  // namespace

bool ScanHalves(std::string_view& text, std::uint64_t& value) {
  std::string_view rest = text;
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  // Works on a copy, so a good low half before a bad high one leaves the caller's text where it
  // was. The text "1 2" gives 2 * 2^32 + 1 = 8589934593.
  if (!ScanNumber(rest, low) || !ScanNumber(rest, high)) return false;
  value = Join(low, high);
  text = rest;
  return true;
}

bool ScanDouble(std::string_view& text, double& value) {
  std::string_view digits = TrimmedFront(text.substr(0, kLongestDouble));
  // from_chars takes a minus sign but no plus sign, so a plus is skipped first.
  ScanLiteral(digits, "+");
  return ScanFrom(digits, text, value);
}

bool ScanAddress(std::string_view& text, void*& value) {
  std::string_view digits = TrimmedFront(text);
  std::uintptr_t address = 0;
  if (ScanLiteral(digits, kNullAddress)) {
    text = digits;
  } else {
    // from_chars accepts no base prefix, so it is skipped here; the caller's text moves only if
    // digits follow.
    if (!ScanLiteral(digits, "0x")) ScanLiteral(digits, "0X");
    if (!ScanFrom(digits, text, address, kHexadecimal)) return false;
  }
  value = reinterpret_cast<void*>(address);  // NOLINT(performance-no-int-to-ptr)
  return true;
}

bool ScanWord(std::string_view& text, std::string_view& word, std::size_t longest) {
  // The limit counts from the first character that is not white space, and what exceeds it stays
  // for the next scan: "abcdef" with a limit of 4 gives "abcd" and leaves "ef".
  const std::string_view front = TrimmedFront(text).substr(0, longest);
  if (front.empty()) return false;
  word = {front.begin(), std::ranges::find_if(front, IsSpace)};
  text = {word.end(), text.end()};
  return true;
}

bool ScanLiteral(std::string_view& text, std::string_view literal) {
  if (!text.starts_with(literal)) return false;
  text.remove_prefix(literal.size());
  return true;
}

int StrAtoi(const char* text, int& value, int* valid) { return Convert(text, value, valid); }

int StrAtoLONG(const char* text, std::int32_t& value, int* valid) {
  return Convert(text, value, valid);
}

int StrAtol(const char* text, long& value, int* valid) { return Convert(text, value, valid); }

int StrAtoULONG(const char* text, std::uint32_t& value, int* valid) {
  return Convert(text, value, valid);
}

int StrAtoAddr(const char* text, void*& value, int* valid) {
  return Convert(text, value, valid, ScanAddress);
}

int StrAtoOFF_T64(const char* text, std::int64_t& value, int* valid) {
  return Convert(text, value, valid);
}

int StrAtoBool(const char* text, int& value, int* valid) {
  const int count = StrAtoi(text, value, valid);
  // A number (1) or a blank text (-1) is settled here, and only 0 goes on to the words. A number
  // is stored as it is, so "5" gives 5, not 1.
  if (count != 0) return count;
  for (const TruthWord& truth : kTruthWords) {
    if (StrICmpA(text, truth.word) != 0) continue;
    value = truth.value;
    return Tell(1, valid);
  }
  // StrAtoi has already stored this 0 in `valid`.
  return 0;
}

int StrLowHighToOFF_T64(const char* low, const char* high, std::int64_t& value, int* valid) {
  std::uint32_t low_half = 0;
  std::uint32_t high_half = 0;
  const bool has_low = StrAtoULONG(low, low_half) == 1;
  const bool has_high = StrAtoULONG(high, high_half) == 1;
  // Only a null `high` stands for 0; a high text without a number leaves the value alone, though
  // the count is 1 in both cases. The halves are read as unsigned, so "-1" and "0" give
  // 4294967295.
  if (has_low && (has_high || high == nullptr)) {
    value = static_cast<std::int64_t>(Join(low_half, high_half));
  }
  return Tell(int{has_low} + int{has_high}, valid);
}

const char* StrFromOFF_T64(std::int64_t value) {
  // digits10 is 18, which makes room for 20 characters: the 19 digits and the sign of the least
  // value.
  static constinit FixedText<std::numeric_limits<std::int64_t>::digits10 + 2> text;
  text.Printf("%ld", value);
  return text.c_str();
}

const char* StrFromInt(int value) { return StrFromOFF_T64(value); }

const char* StrFromLowHighStr(const char* low, const char* high) {
  // Stays 0, and so comes out as "0", when the halves do not read.
  std::int64_t value = 0;
  StrLowHighToOFF_T64(low, high, value);
  return StrFromOFF_T64(value);
}

int StrBytesToHex(std::span<const std::byte> bytes, std::span<char> target) {
  CopyText(target, "");
  for (const std::byte byte : bytes) {
    // A byte needs room for two digits and a NUL, and the next byte overwrites that NUL. A target
    // of 5 holds two bytes; one of 4 fails at the second and keeps the first.
    if (target.size() <= kDigitsPerByte) return -1;
    target = target.subspan(FormatInto(target.data(), target.size(), "%02X", byte));
  }
  return bytes.empty() ? -1 : 0;
}

int StrHexToBytes(const char* text, std::span<std::byte> target, std::size_t& count) {
  std::string_view rest = View(text);
  for (count = 0; count < target.size() && !rest.empty(); ++count) {
    const std::string_view pair = rest.substr(0, kDigitsPerByte);
    unsigned char byte = 0;
    const char* end = std::from_chars(pair.begin(), pair.end(), byte, kHexadecimal).ptr;
    // Both characters must have been digits: "ABC" stores one byte, then fails on the lone C with
    // `count` at 1.
    if (end - pair.begin() != kDigitsPerByte) return -1;
    target[count] = std::byte{byte};
    rest.remove_prefix(kDigitsPerByte);
  }
  return 0;
}

void CmnScaleDoubleSize(double& value, int& unit, int target, int least) {
  constexpr double kStep = 1024;
  constexpr double kRoundsToFourDigits = 999.995;
  constexpr double kSmallestShown = 0.01;

  // The loop only goes up, so a unit that is already beyond the wanted one is kept.
  const int wanted = std::max(target, least == kAnyUnit ? unit : least);
  // With kAnyUnit as target, 1500000 in unit 0 becomes 1464.84 and then 1.43 in unit 2. The bound
  // is where two decimals would round up to 1000.00. Infinity is left out because division never
  // makes it smaller, and the loop would not end.
  while (unit < wanted ||
         (target == kAnyUnit && value >= kRoundsToFourDigits && std::isfinite(value))) {
    value /= kStep;
    ++unit;
  }
  // For example, 5 taken from unit 0 to unit 2 is about 0.000005 and is raised to 0.01.
  if (value != 0 && value < kSmallestShown) value = unit == 0 ? 1.0 : kSmallestShown;
}

}  // namespace zr4
