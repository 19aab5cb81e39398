#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "lib/cmn/diag/error.h"
#include "lib/xtra/encoding/base64.h"
#include "lib/xtra/encoding/crc.h"
#include "lib/xtra/encoding/escape.h"
#include "lib/xtra/encoding/scramble.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

std::span<const std::byte> Bytes(std::string_view text) { return std::as_bytes(std::span(text)); }

std::uint32_t BitByBitCrc(std::string_view data) {
  std::uint32_t crc = 0;
  for (const unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? crc >> 1 ^ 0xEDB88320 : crc >> 1;
  }
  return crc;
}

TEST(Crc, IsTheSameAtEveryAlignmentAndLength) {
  std::mt19937 random(1);
  for (std::size_t offset = 0; offset < 16; ++offset) {
    std::string buffer = std::string(offset, 'x') + "123456789";
    while (buffer.size() < 100) buffer += static_cast<char>(random());
    EXPECT_EQ(CmnGenerateCRC(Bytes(buffer).subspan(offset, 9)), 0x2DFD2D88U);

    for (std::size_t size = 0; offset + size <= buffer.size(); ++size) {
      const std::string_view data = std::string_view(buffer).substr(offset, size);
      ASSERT_EQ(CmnGenerateCRC(Bytes(data)), BitByBitCrc(data));
      ASSERT_EQ(SlicingBy16CRC32_32bit_BE(Bytes(data)), BitByBitCrc(data));
    }
  }
}

TEST(Base64, GoesBothWays) {
  const std::pair<std::string_view, const char*> cases[] = {
      {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {{"\xfb\xff\0\x80", 4}, "+/8AgA=="},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_STREQ(base64Tencode(plain).get(), encoded);
    std::size_t count = 10;
    const OwnedText decoded = base64decode(encoded, &count);
    EXPECT_EQ(std::string_view(decoded.get(), count - 10), plain);
    EXPECT_EQ(decoded[plain.size()], '\0');
  }
}

TEST(Base64, RefusesDamagedText) {
  const test::ClearedErrorRecord cleared;
  for (const char* text :
       {"YW=j", "YWJ", "YWI=YWJj", "YWJjY", "Y===", "====", "YW\nj", "YW\xffj"}) {
    ErhClearErrorM();
    EXPECT_EQ(base64Tdecode(text), nullptr) << text;
    EXPECT_EQ(ErhErrno(), err::kBadEncoding);
  }
}

TEST(Escape, TouchesOnlyTheChosenBytesAndUndoesThemAll) {
  const test::ClearedErrorRecord cleared;
  const char* text = "\1'\"/\\:\xe9";
  EXPECT_EQ(StrEscape(text, escape::kSlash), "\1\1'\"\1s\\:\xe9");
  EXPECT_EQ(StrEscape(text, ~0U), "\1\1\1q\1Q\1s\1b\1c\xe9");
  EXPECT_EQ(StrUnescape(StrEscape(text, ~0U)), text);

  EXPECT_FALSE(StrUnescape("a\1z"));
  EXPECT_FALSE(StrUnescape("a\1"));
  EXPECT_EQ(ErhErrno(), err::kBadArgument);
}

TEST(Password, IsWrittenAsLettersLowHalfFirst) {
  EXPECT_STREQ(EncodePassword("a\xe2\x82\xac").get(), "BGAAMKAC");
  for (const char* password : {"", "s3cret", "\xc3\xa9\xf0\x9f\x94\x91", "not \xff UTF-8"}) {
    EXPECT_STREQ(DecodePassword(EncodePassword(password).get()).get(), password);
  }
  EXPECT_STREQ(DecodePassword("BGAAMK").get(), "a");
  EXPECT_EQ(EncodePassword(nullptr), nullptr);
  EXPECT_EQ(DecodePassword(nullptr), nullptr);
}

TEST(Scramble, AddsTheNumbersOfRandWithoutDisturbingIt) {
  std::srand(7);
  const int undisturbed = std::rand();
  std::srand(7);

  char scrambled[13];
  ASSERT_EQ(CmnScrambleBytes("ab\xff", scrambled), 12U);
  char plain[8] = "xxxxxxx";
  EXPECT_EQ(CmnUnScrambleBytes(scrambled, std::as_writable_bytes(std::span(plain))), 4U);
  EXPECT_STREQ(plain, "ab\xff");
  EXPECT_EQ(std::rand(), undisturbed);

  const auto hex = [&](int at, int digits) {
    return std::stoi(std::string(scrambled + at, digits), nullptr, 16);
  };
  std::srand(hex(0, 4));
  EXPECT_EQ(hex(4, 2), ('a' + std::rand() % 256) % 256);
  EXPECT_EQ(hex(6, 2), ('b' + std::rand() % 256) % 256);

  EXPECT_EQ(CmnUnScrambleBytes(scrambled, std::as_writable_bytes(std::span(plain, 2))), 2U);
  EXPECT_EQ(CmnUnScrambleBytes("12A", std::as_writable_bytes(std::span(plain))), 0U);
  EXPECT_EQ(CmnScrambleBytes("long", scrambled), 0U);
}

}  // namespace
}  // namespace zr4
