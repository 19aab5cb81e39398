#include "lib/xtra/encoding/scramble.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "lib/cmn/charset/utf16.h"
#include "lib/cmn/os/clock.h"

namespace zr4 {
namespace {

constexpr char kFirstLetter = 'A';
constexpr std::size_t kLettersPerUnit = 4;
constexpr std::size_t kSeedDigits = 4;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr int kHalfValues = 16;  ///< Of half a byte.

int HighHalf(std::byte byte) { return std::to_integer<int>(byte) / kHalfValues; }
int LowHalf(std::byte byte) { return std::to_integer<int>(byte) % kHalfValues; }
std::byte FromHalves(int high, int low) { return static_cast<std::byte>(high * kHalfValues + low); }

/// The numbers that rand gives after srand(seed), without disturbing the host's own generator.
class RandSequence {
 public:
  explicit RandSequence(unsigned seed) { initstate_r(seed, state_, sizeof state_, &generator_); }
  RandSequence(const RandSequence&) = delete;

  unsigned Next() {
    std::int32_t number = 0;
    random_r(&generator_, &number);
    return number;
  }

 private:
  alignas(std::int32_t) char state_[128] = {};
  random_data generator_ = {};
};

std::uint16_t DrawSeed() {
  RandSequence sequence(ClockNow());
  sequence.Next();
  return sequence.Next();
}

unsigned ReadHexByte(std::string_view text, std::size_t offset) {
  return std::to_integer<unsigned>(CharsToByte(std::span(text).subspan(offset).first<2>()));
}

}  // namespace

OwnedText EncodePassword(const char* password) {
  const auto wide = StrNullCopyS2W(password);
  if (!wide) return nullptr;

  const std::u16string_view units = wide.get();
  OwnedText encoded = AllocateText(units.size() * kLettersPerUnit);
  if (!encoded) return nullptr;
  char* out = encoded.get();
  for (const std::byte byte : std::as_bytes(std::span(units))) {
    *out++ = kFirstLetter + LowHalf(byte);
    *out++ = kFirstLetter + HighHalf(byte);
  }
  return encoded;
}

OwnedText DecodePassword(const char* encoded) {
  if (encoded == nullptr) return nullptr;

  const std::size_t count = View(encoded).size() / kLettersPerUnit;
  Vector<char16_t> units(count + 1);
  const auto next_half = [&encoded] {
    return LowHalf(static_cast<std::byte>(*encoded++ - kFirstLetter));
  };
  for (std::byte& byte : std::as_writable_bytes(std::span(units).first(count))) {
    const int low = next_half();
    byte = FromHalves(next_half(), low);
  }
  return StrNewCopyW2S(units.data());
}

std::size_t CmnScrambleBytes(std::span<const std::byte> data, std::span<char> target) {
  if (target.size() <= kSeedDigits + 2 * data.size()) return 0;

  std::size_t written = 0;
  const auto write = [&](unsigned value) {
    written += ByteToChars(static_cast<std::byte>(value), target.subspan(written).first<2>());
  };
  const std::uint16_t seed = DrawSeed();
  write(seed >> CHAR_BIT);
  write(seed);
  RandSequence sequence(seed);
  for (const std::byte byte : data) write(std::to_integer<unsigned>(byte) + sequence.Next());
  target[written] = '\0';
  return written;
}

std::size_t CmnScrambleBytes(const char* text, std::span<char> target) {
  const std::string_view plain = View(text);
  return CmnScrambleBytes(std::as_bytes(std::span(plain.data(), plain.size() + 1)), target);
}

std::size_t CmnUnScrambleBytes(std::string_view text, std::span<std::byte> target) {
  if (text.size() < kSeedDigits) return 0;

  RandSequence sequence(ReadHexByte(text, 0) << CHAR_BIT | ReadHexByte(text, 2));
  text.remove_prefix(kSeedDigits);
  const std::size_t count = std::min(text.size() / 2, target.size());
  for (std::size_t i = 0; i < count; ++i) {
    target[i] = static_cast<std::byte>(ReadHexByte(text, 2 * i) - sequence.Next());
  }
  return count;
}

std::size_t ByteToChars(std::byte byte, std::span<char, 2> target) {
  target[0] = kHexDigits[HighHalf(byte)];
  target[1] = kHexDigits[LowHalf(byte)];
  return target.size();
}

std::byte CharsToByte(std::span<const char, 2> digits) {
  const auto value = [](char digit) { return digit <= '9' ? digit - '0' : digit - 'A' + 10; };
  return FromHalves(value(digits[0]), value(digits[1]));
}

}  // namespace zr4
