#include "lib/xtra/encoding/base64.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "lib/cmn/diag/error.h"

namespace zr4 {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPadding = '=';
constexpr std::size_t kGroupBytes = 3;
constexpr std::size_t kGroupChars = 4;
constexpr int kBitsPerChar = 6;

OwnedText ZeroFilled(std::size_t length) {
  return OwnedText(static_cast<char*>(safe_calloc(length + 1, 1)));
}

std::size_t BytesInGroup(std::span<const char, kGroupChars> text) {
  if (text[3] != kPadding) return 3;
  return text[2] != kPadding ? 2 : 1;
}

}  // namespace

void encode(std::span<const std::byte> data, std::span<char, 4> text) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < kGroupBytes; ++i) {
    bits = bits << CHAR_BIT | (i < data.size() ? std::to_integer<unsigned>(data[i]) : 0);
  }
  for (std::size_t i = kGroupChars; i-- > 0; bits >>= kBitsPerChar) {
    text[i] = i <= data.size() ? kAlphabet[bits % kAlphabet.size()] : kPadding;
  }
}

std::size_t decode(std::span<const char, 4> text, std::span<std::byte, 3> data) {
  const std::size_t count = BytesInGroup(text);
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < kGroupChars; ++i) {
    const std::size_t digit = i <= count ? kAlphabet.find(text[i]) : 0;
    if (digit == kAlphabet.npos) return 0;
    bits = bits << kBitsPerChar | digit;
  }
  for (std::size_t i = 0; i < count; ++i) {
    data[i] = static_cast<std::byte>(bits >> (CHAR_BIT * (kGroupBytes - 1 - i)));
  }
  return count;
}

OwnedText base64encode(std::span<const std::byte> data) {
  // The room is counted in pairs of groups.
  const std::size_t pairs = (data.size() + 2 * kGroupBytes - 1) / (2 * kGroupBytes);
  OwnedText text = ZeroFilled(pairs * 2 * kGroupChars);
  for (char* out = text.get(); out != nullptr && !data.empty(); out += kGroupChars) {
    const std::size_t count = std::min(data.size(), kGroupBytes);
    encode(data.first(count), std::span<char, kGroupChars>(out, kGroupChars));
    data = data.subspan(count);
  }
  return text;
}

OwnedText base64Tencode(std::string_view text) {
  return base64encode(std::as_bytes(std::span(text)));
}

OwnedText base64decode(std::string_view text, std::size_t* count) {
  OwnedText bytes = ZeroFilled(text.size());
  if (!bytes) return nullptr;

  const auto out = std::as_writable_bytes(std::span(bytes.get(), text.size()));
  std::size_t size = 0;
  for (; !text.empty(); text.remove_prefix(kGroupChars)) {
    const bool after_padding = size % kGroupBytes != 0;
    std::size_t added = 0;
    if (text.size() >= kGroupChars && !after_padding) {
      added = decode(std::span(text).first<kGroupChars>(), out.subspan(size).first<kGroupBytes>());
    }
    if (added == 0) {
      ErhFail(err::kBadEncoding);
      return nullptr;
    }
    size += added;
  }
  if (count != nullptr) *count += size;
  return bytes;
}

OwnedText base64Tdecode(std::string_view text) { return base64decode(text, nullptr); }

}  // namespace zr4
