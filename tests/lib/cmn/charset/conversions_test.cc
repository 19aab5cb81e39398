/*
 * Converts texts between bytes and UTF-16, to and from named code sets, and through the uu and URL
 * encodings. Many cases go there and back, since even invalid bytes have to survive the trip.
 * Others fix what a short target, a byte order mark or a character cut in half does to the result.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "lib/cmn/charset/code_sets.h"
#include "lib/cmn/charset/encodings.h"
#include "lib/cmn/charset/utf16.h"
#include "lib/cmn/text/c_text.h"

namespace zr4 {
namespace {

using namespace std::string_literals;

TEST(Utf16, ConvertsBothWaysAndCarriesInvalidBytes) {
  // An invalid byte B is carried as U+EE00 + B, so FF becomes U+EEFF. EE BA 80 is well formed but
  // encodes U+EE80, itself such a carrier, so its three bytes are carried singly; otherwise it
  // would come back as the single byte 80. Overlong, surrogate, out-of-range and unfinished
  // sequences are carried in the same way.
  const std::pair<std::string, std::u16string> cases[] = {
      {"", u""},
      {"a\xC3\xA9\xFF\x62", u"a\u00E9\uEEFFb"},
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u20AC\U0001F600"},
      {"\xEE\xBA\x80", u"\uEEEE\uEEBA\uEE80"},
      {"\xE0\x80\x80", u"\uEEE0\uEE80\uEE80"},
      {"\xED\xA0\xBD", u"\uEEED\uEEA0\uEEBD"},
      {"\xF4\x90\x80\x80", u"\uEEF4\uEE90\uEE80\uEE80"},
      {"\xE2\x82", u"\uEEE2\uEE82"},
      {"\xEF\xBB\xBF", u"\uFEFF"},
  };
  for (const auto& [narrow, wide] : cases) {
    EXPECT_EQ(StrNewCopyS2W(narrow.c_str()).get(), wide);
    EXPECT_EQ(StrNewCopyW2S(wide.c_str()).get(), narrow);
  }
  // This goes one way only: the three bytes of the surrogate would come back as three carriers, as
  // in the ED A0 BD case above.
  const char16_t lone_surrogate[] = {0xD83D, u'A', 0};
  EXPECT_STREQ(StrNewCopyW2S(lone_surrogate).get(), "\xED\xA0\xBD\x41");
}

TEST(Utf16, AnyBytesComeBackThroughGrowingTargets) {
  std::mt19937 random(1);
  std::string bytes(30000, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  // The plain ending completes nothing but closes any sequence left open by the random bytes; with
  // kCount, an unfinished character at the very end is left out.
  bytes += "end";

  StrMsg wide;
  StrMsg narrow;
  constexpr unsigned kFlags = conv::kCount | conv::kBigEndian;
  const int size = DynConvS2W(bytes.data(), &wide, bytes.size(), kFlags | conv::kWriteMark);
  ASSERT_EQ(MsgCheckLEBOM({wide.buffer, 2}), ByteOrder::kBigEndian);
  // size counts bytes, while the length passed here counts units, hence the halving.
  ASSERT_EQ(DynConvW2S(wide.buffer, &narrow, size / 2, kFlags), bytes.size());
  // position is the index of the last byte, not the length.
  EXPECT_EQ(std::string(narrow.buffer, narrow.position + 1), bytes);
}

TEST(Utf16, EndsWhereTheModeSaysAndAtTheTargetsEnd) {
  // The mark is not counted and the double NUL ends the message: 1, NUL, space, a, NUL, NUL make
  // 6, and x is not reached.
  EXPECT_EQ(DynConvW2S(u"\uFEFF1\0 a\0\0x", nullptr, 0, conv::kMeasure | conv::kMessage), 6);
  // Two units hold "a" and half of a surrogate pair; the half is left out, so one byte remains.
  EXPECT_EQ(DynConvW2S(u"a\U0001F600", nullptr, 2, conv::kMeasure | conv::kCount), 1);
  EXPECT_EQ(DynConvS2W("a\xE2\x82\xAC", nullptr, 3, conv::kMeasure | conv::kCount), 2);
  EXPECT_EQ(DynConvS2W("a", nullptr, 0, conv::kMeasure | conv::kCount), -1);

  char narrow[3];
  EXPECT_EQ(StrCopyW2S(narrow, u"abc"), -1);
  EXPECT_STREQ(narrow, "ab");
  char16_t wide[3];
  EXPECT_EQ(StrCopyS2W(wide, "abc"), -1);
  EXPECT_EQ(wide, u"ab"s);
}

TEST(Utf16, ADownloadIsConvertedOnlyWhenMarkedAndAlwaysEndsInANul) {
  const struct {
    std::string received;
    int result;
    std::string text;
  } cases[] = {{"abc", 0, "abc"},
               {"\xFF", 0, "\xFF"},
               {"\xFF\xFE", 1, ""},
               {"\xFF\xFEx\0\0\0"s, 1, "x\0"s},
               {"\xFE\xFF\0x\0yz"s, 1, "xy"}};
  for (const unsigned flags : {0U, conv::kExactSize}) {
    for (const auto& [received, result, text] : cases) {
      OwnedText buffer = StrNewCopy(received);
      std::size_t length = received.size();
      EXPECT_EQ(DynBufAdjustToNative(buffer, length, flags), result);
      // Reads one byte beyond the length to see the NUL there. In the last case the odd byte z has
      // no partner and is dropped.
      EXPECT_EQ(std::string(buffer.get(), length + 1), text + '\0');
    }
  }
}

TEST(WideText, AMessageIsWidenedSwappedAndNarrowedInPlace) {
  const std::string message = "1\0 \xE9x\0\0"s;
  char16_t buffer[8] = {};
  char* bytes = reinterpret_cast<char*>(buffer);
  message.copy(bytes, message.size());

  EXPECT_EQ(MsgAdjustToNative(buffer), 0);
  // Seven bytes and the mark need eight units, so seven are refused, and the message stays intact
  // for the next call.
  EXPECT_EQ(MsgAscii2Unicode(std::span(buffer).first(7)), -1);
  ASSERT_EQ(MsgAscii2Unicode(buffer), 1);
  EXPECT_EQ(std::u16string(buffer, 8), u"\uFEFF1\0 \u00E9x\0\0"s);

  buffer[5] = u'\u20AC';
  MsgReversedUnicode2Unicode(buffer);
  EXPECT_EQ(MsgCheckBOM(buffer), UnitOrder::kSwapped);
  EXPECT_EQ(MsgAdjustToNative(buffer), 1);
  EXPECT_EQ(std::string(bytes, message.size()), "1\0 \xE9_\0\0"s);
}

TEST(WideText, IsMeasuredAndCopiedUnitByUnit) {
  const char16_t* text = u"a\u00E9\u20AC\U0001F600";
  for (const auto& [start, bits] :
       {std::pair{kScanAllUnits, 20}, {kScanFirstUnit, 7}, {7, 8}, {8, 16}, {16, 20}}) {
    EXPECT_EQ(StrMaxBitsUTF16LE(text, start), bits) << start;
  }
  char cut[3];
  // Four characters, the last of them two units long, and the NUL make 6.
  EXPECT_EQ(StrCopyW2A({}, text), 6);
  EXPECT_EQ(StrCopyW2A(cut, text), 3);
  EXPECT_EQ(StrNewCopyA2W(cut).get(), u"a\u00E9"s);
}

TEST(CodeSets, ConvertOrGiveNull) {
  EXPECT_STREQ(StrNullCopyAdjustLC("\xE9", "ISO-8859-1").get(), "\xC3\xA9");
  EXPECT_STREQ(StrNullCopyAdjustLC_input("\xC3\xA9", "ISO-8859-1").get(), "\xE9");
  EXPECT_EQ(StrNullCopyAdjustLC_input("\xE2\x82\xAC", "ISO-8859-1"), nullptr);
  EXPECT_EQ(StrNullCopyAdjustLC("a", "no such set"), nullptr);
  EXPECT_TRUE(IsValidUXLocale("UTF-8"));
  EXPECT_FALSE(IsValidUXLocale("no such set"));
}

TEST(Encodings, GoThereAndBack) {
  // Six bits at a time get 32 added, without a length or padding: "a" is 011000 01, so 24 + 32
  // gives '8' and 16 + 32 gives '0'.
  for (const auto& [plain, encoded] :
       {std::pair{"", ""}, {"a", "80"}, {"ab", "86("}, {"abc\xFF", "86)C_P"}}) {
    OwnedText there;
    OwnedText back;
    uuencode(plain, there);
    uudecode(there.get(), back);
    EXPECT_STREQ(there.get(), encoded);
    EXPECT_STREQ(back.get(), plain);
  }
  EXPECT_STREQ(StrToUrl("a:b/%"), "a%3Ab%2F%%");
  EXPECT_STREQ(StrFromUrl(StrToUrl("a:b/%")), "a:b/%");
  // An escape cut off by the end stays as it is, while one with a wrong digit is refused.
  EXPECT_STREQ(StrFromUrl("a%3"), "a%3");
  EXPECT_EQ(StrFromUrl("a%3G"), nullptr);
}

}  // namespace
}  // namespace zr4
