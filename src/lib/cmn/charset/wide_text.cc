#include "lib/cmn/charset/wide_text.h"

#include <algorithm>
#include <climits>

#include "lib/cmn/text/ascii.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

constexpr int kAsciiBits = 7;
constexpr int kUnitBits = 16;
constexpr int kSurrogatePairBits = 20;

constexpr char16_t Swapped(char16_t unit) {
  return static_cast<char16_t>(unit << CHAR_BIT | unit >> CHAR_BIT);
}

constexpr bool FitsByte(char16_t unit) { return unit <= UCHAR_MAX; }
constexpr char LowByte(char16_t unit) { return static_cast<char>(unit); }
constexpr char16_t Widened(char byte) { return static_cast<unsigned char>(byte); }

std::u16string_view WideView(const char16_t* text) { return text != nullptr ? text : u""; }

int BitsOf(char16_t unit) {
  if (IsHighSurrogate(unit)) return kSurrogatePairBits;
  if (!FitsByte(unit)) return kUnitBits;
  return IsAscii(unit) ? kAsciiBits : CHAR_BIT;
}

template <typename To, typename From>
std::size_t CopyEach(std::span<To> target, std::basic_string_view<From> source,
                     To (*convert)(From)) {
  if (target.empty()) return source.size() + 1;
  source = source.substr(0, target.size() - 1);
  *std::ranges::transform(source, target.begin(), convert).out = 0;
  return source.size() + 1;
}

/// The message in a buffer, without the two terminators that close it.
template <typename Unit>
std::span<Unit> BodyOf(std::span<Unit> buffer) {
  return {buffer.begin(), std::search_n(buffer.begin(), buffer.end(), 2, Unit{0})};
}

std::span<char> BytesOf(std::span<char16_t> buffer) {
  return {reinterpret_cast<char*>(buffer.data()), buffer.size_bytes()};
}

int Narrow(std::span<char16_t> buffer, UnitOrder order) {
  if (buffer.empty()) return -1;
  auto write = BytesOf(buffer).begin();
  for (const char16_t stored : BodyOf(buffer.subspan(1))) {
    const char16_t unit = order == UnitOrder::kSwapped ? Swapped(stored) : stored;
    *write++ = FitsByte(unit) ? LowByte(unit) : '_';
  }
  std::fill_n(write, 2, '\0');
  return 1;
}

}  // namespace

OwnedWideText AllocateWideText(std::size_t length) {
  return OwnedWideText(static_cast<char16_t*>(safe_calloc(length + 1, sizeof(char16_t))));
}

ByteOrder MsgCheckLEBOM(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return ByteOrder::kLittleEndian;
  return bytes.starts_with("\xFE\xFF") ? ByteOrder::kBigEndian : ByteOrder::kNoMark;
}

UnitOrder MsgCheckBOM(const char16_t* text) {
  if (text == nullptr) return UnitOrder::kNoMark;
  if (*text == kByteOrderMark) return UnitOrder::kNative;
  return *text == Swapped(kByteOrderMark) ? UnitOrder::kSwapped : UnitOrder::kNoMark;
}

UnitOrder IsStringMarkedUnicode(const char16_t* text) { return MsgCheckBOM(text); }

int StrMaxBitsUTF16LE(const char16_t* source, int start) {
  int bits = std::max(start, kAsciiBits);
  for (const char16_t unit : WideView(source)) {
    bits = std::max(bits, BitsOf(unit));
    if (start != kScanAllUnits && bits > start) break;
  }
  return bits;
}

bool StrUsesPUAspecialUTF16LE(const char16_t* source) {
  return std::ranges::any_of(WideView(source), IsRawByteUnit);
}

bool StrIsPureAscii(const char* text) { return std::ranges::all_of(View(text), IsAscii, Widened); }

bool IsConvertableW2A(const char16_t* source) {
  return std::ranges::all_of(WideView(source), FitsByte);
}

std::size_t lstrlenW(const char16_t* source) { return WideView(source).size(); }

std::size_t lstrlenA(const char* text) { return StrLen(text); }

std::size_t StrCopyW2A(std::span<char> target, const char16_t* source) {
  return CopyEach(target, WideView(source), LowByte);
}

std::size_t StrCopyA2W(std::span<char16_t> target, const char* text) {
  return CopyEach(target, View(text), Widened);
}

OwnedWideText StrNewCopyA2W(const char* text) {
  const std::size_t length = StrLen(text);
  OwnedWideText copy = AllocateWideText(length);
  if (copy) StrCopyA2W({copy.get(), length + 1}, text);
  return copy;
}

OwnedWideText StrNullCopyA2W(const char* text) {
  return text != nullptr ? StrNewCopyA2W(text) : nullptr;
}

OwnedText StrNullCopyW2A(const char16_t* source) {
  const std::size_t length = lstrlenW(source);
  OwnedText copy = source != nullptr ? AllocateText(length) : nullptr;
  if (copy) StrCopyW2A({copy.get(), length + 1}, source);
  return copy;
}

int MsgUnicode2Ascii(std::span<char16_t> buffer) { return Narrow(buffer, UnitOrder::kNative); }

int MsgReversedUnicode2Ascii(std::span<char16_t> buffer) {
  return Narrow(buffer, UnitOrder::kSwapped);
}

int MsgAdjustToNative(std::span<char16_t> buffer) {
  if (buffer.empty()) return -1;
  const UnitOrder order = MsgCheckBOM(buffer.data());
  return order == UnitOrder::kNoMark ? 0 : Narrow(buffer, order);
}

int MsgReversedUnicode2Unicode(std::span<char16_t> buffer) {
  if (buffer.empty()) return -1;
  BufReversedUnicode2Unicode(BodyOf(buffer));
  return 1;
}

int BufReversedUnicode2Unicode(std::span<char16_t> buffer) {
  std::ranges::transform(buffer, buffer.begin(), Swapped);
  return buffer.empty() ? -1 : 1;
}

int MsgAscii2Unicode(std::span<char16_t> buffer) {
  const std::span<const char> bytes = BytesOf(buffer);
  const std::size_t size = BodyOf(bytes).size() + 2;
  if (size + 1 > buffer.size()) return -1;
  // From the end, so that no byte is overwritten before it is read.
  for (std::size_t i = size; i > 0; --i) buffer[i] = Widened(bytes[i - 1]);
  buffer[0] = kByteOrderMark;
  return 1;
}

}  // namespace zr4
