/*
 * Packs catalogue messages into one delimited text and checks both that text and what a receiver
 * renders from it. A packed message is "15\3" followed by its fields, each a space, the content
 * and a closing \3; a field that begins with \7 is an item that is still to be resolved when
 * rendering. The fixture's helpers pass such texts to NlsFormatPackedMessage, and RenderedField
 * does so for fields written by hand. Sender and receiver share the fixture's catalogue here, so
 * the expected texts depend on its wordings.
 */
#include "lib/cmn/cat/packed_message.h"

#include <gmock/gmock.h>

#include <random>

#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/cat/packed_rendering.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/str_msg_global.h"
#include "support/allocation_counter.h"
#include "support/own_catalog.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using namespace std::literals;
using testing::HasSubstr;

// Set and number in the fixture's catalogue: {1, 2} is the line "2 <%s|%s|%s>" under "$set 1".
constexpr MessageId kConnect{1, 1};
constexpr MessageId kFrame{1, 2};
constexpr MessageId kBare{1, 3};
constexpr MessageId kNumbers{1, 4};

class PackedMessage : public testing::Test {
 protected:
  static std::string Shown(const OwnedText& text) { return text ? text.get() : "(none)"; }
  static std::string Rendered(const char* packed) { return Shown(NlsFormatPackedMessage(packed)); }
  // The text is passed on as a C string, so a NUL inside the field would end it early.
  static std::string RenderedField(const std::string& field) {
    return Rendered(("15\3 " + field + "\3").c_str());
  }

  template <typename Message>
  static std::string Printed(Message message) {
    testing::internal::CaptureStdout();
    FPrintPackedMessage(stdout, message);
    return testing::internal::GetCapturedStdout();
  }

  test::OwnCatalog catalog{R"($set 1
1 port %2$5d of %1$s
2 <%s|%s|%s>
3 Cannot open %1, %2 is full.
4 %1$.2f %2$x %3$lu
$set 11
2003 Major)"};
};

TEST_F(PackedMessage, CarriesItsArgumentsInOrderWithNumbersFormatted) {
  const char* packed = NlsPackMessage(kConnect, "alpha", 80);
  // The sender applies %5d, so 80 travels as five characters; the space that opens the field makes
  // it four spaces before the digits.
  EXPECT_STREQ(packed, "15\3 \7\1[1:1]\3 alpha\3    80\3");
  EXPECT_EQ(Rendered(packed), "port    80 of alpha");

  EXPECT_EQ(Rendered(NlsPackMessage(kNumbers, 0.5, 255, 1UL << 40)), "0.50 ff 1099511627776");
  EXPECT_EQ(Rendered(NlsPackMessage(kBare, "100%s", 7)), "Cannot open 100%s, 7 is full.");
  // The wording has three places but gets two arguments: the null one shows as (NULL) and is
  // logged, the absent one stays empty.
  EXPECT_EQ(Rendered(NlsPackMessage(kFrame, "", nullptr)), "<|(NULL)|>");
  EXPECT_THAT(catalog.DebugLog(), HasSubstr("Got NULL parameter ($2) for [1:2]"));
}

TEST_F(PackedMessage, NestsThePreviousResult) {
  const char* inner = NlsPackMessage(kFrame, "a", NlsPackMessage(kConnect, "alpha", 80), "");
  EXPECT_STREQ(inner, "15\3 \7\1[1:2]\3 a\3 \7\1[1:1]\3 alpha\3    80\3 \3");
  EXPECT_EQ(Rendered(NlsPackMessage(kFrame, inner, "b", inner)),
            "<<a|port    80 of alpha|>|b|<a|port    80 of alpha|>>");
}

TEST_F(PackedMessage, APlainTextNeitherEndsItsFieldNorBeginsAnItem) {
  struct Case {
    std::string text;
    std::string rendered;
    // Ours, looking so, is taken for a packed message or an item; one from outside never is.
    bool only_from_outside = false;
  };
  // \3 and \7 are shown as \x03 and \x07. A backslash that the caller wrote before x03 is doubled,
  // so that the two can be told apart.
  const Case cases[] = {
      {"/logs/a\3 b", "</logs/a\\x03 b|16|>"},
      {"\7Z%s%s", "<\\x07Z%s%s|16|>"},
      {"x\7\1[1:1]", "<x\\x07\1[1:1]|16|>"},
      {"\7\1[1:4]", "<\\x07\1[1:4]|16|>"},
      {"\7\2[2003]\3 x", "<\\x07\2[2003]\\x03 x|16|>"},
      {"\7\4"
       "86400\7\1[1:1]",
       "<\\x07\4"
       "86400\\x07\1[1:1]|16|>"},
      {"15\3 \7\1[1:3]\3 /x\3 full\3 ", "<15\\x03 \\x07\1[1:3]\\x03 /x\\x03 full\\x03 |16|>", true},
      {"\7\2[2003]", "<\\x07\2[2003]|16|>", true},
      {"/logs/a\\x03 b", "</logs/a\\\\x03 b|16|>"},
  };
  for (const auto& [text, rendered, only_from_outside] : cases) {
    EXPECT_EQ(Rendered(NlsPackMessage(kFrame, PlainText(text), "16", "")), rendered) << text;
    if (!only_from_outside) {
      EXPECT_EQ(Rendered(NlsPackMessage(kFrame, text, "16", "")), rendered) << text;
    }
  }
}

TEST_F(PackedMessage, NeedsNoMemorySoThatItsLackCanBeReported) {
  // Opened before the counter starts, so that whatever loading the catalogue allocates is not
  // counted.
  ASSERT_EQ(NlsOpenCatalog(), 0);
  const test::AllocationCounter allocations;
  NlsPackMessage(kFrame, NlsPackLiteral(2003), NlsGetMessage(kConnect, "alpha", 80), 7);
  EXPECT_EQ(allocations.count(), 0U);
}

TEST_F(PackedMessage, KeepsThePlaceOfWhatDoesNotFit) {
  const std::string long_text(2020, 'x');
  EXPECT_EQ(Rendered(NlsPackMessage(kFrame, long_text, long_text, "c")),
            "<" + long_text + "|...|c>");
  // The nested message is given up as a whole instead of being cut, and "c" stays in third place.
  EXPECT_EQ(Rendered(NlsPackMessage(kFrame, "a", NlsPackMessage(kBare, long_text, ""), "c")),
            "<a|...|c>");
  // Each \3 becomes the four characters \x03, so 600 of them need 2400, which no longer fits.
  EXPECT_EQ(Rendered(NlsPackMessage(kFrame, std::string(600, '\3'), "b", "c")), "<...|b|c>");

  // Near the end even "..." may not fit; what follows then must not take the place.
  for (std::size_t length = 2010; length < 2050; ++length) {
    const std::string first(length, 'x');
    // If the second field were dropped altogether, "c" would move up and leave the third place
    // empty, which reads "|c|>".
    EXPECT_THAT(Rendered(NlsPackMessage(kFrame, first, long_text, "c")),
                testing::Not(testing::EndsWith("|c|>")))
        << length;
  }
}

TEST_F(PackedMessage, NamesAMessageThatEitherSideLacks) {
  const test::ScopedProgname progname("SENDER");
  // Here the sender lacks the message. Its finished complaint travels as an item of literal text,
  // in which a "%s", as in the next check, is not taken for a conversion.
  EXPECT_STREQ(NlsPackMessage({1, 99}, "lost"),
               "15\3 \7\"SENDER: Catalog not loaded, message #99 in set 1\n\3");
  EXPECT_EQ(RenderedField("\7\"SENDER: 5%s\n"), "SENDER: 5%s\n");
  // Here the receiver lacks it and words the complaint itself, without a program name and without
  // the argument.
  EXPECT_EQ(RenderedField("\7\1[1:99]\3 lost"), "Catalog not loaded, message #99 in set 1");
}

TEST_F(PackedMessage, LeavesItemsToTheReceiver) {
  const char* packed =
      NlsPackMessage(kFrame, NlsPackLiteral(2003), NlsPackTime(86400), NlsPackShortTime(86400));
  EXPECT_STREQ(packed,
               "15\3 \7\1[1:2]\3 \7\2[2003]\3 \7\4"
               "86400\3 \7\5"
               "86400\3");
  // Set after packing: times travel as seconds, and the zone in force while rendering, two hours
  // east of UTC, turns 86400 into 02:00.
  const test::ScopedTimeZone zone("EAST-2");
  EXPECT_EQ(Rendered(packed), "<Major|Fri Jan  2 02:00:00 1970|01/02/70 02:00:00>");

  EXPECT_STREQ(NlsFormatLiteral("level [2003]"), "Major");
  EXPECT_STREQ(NlsFormatLiteral("[0] [1]"), "Major");
}

TEST_F(PackedMessage, ReformatsAFloatOnlyByOneFloatingConversion) {
  // \006 needs all its octal digits, because "\61" would be read as the character 1.
  EXPECT_STREQ(NlsPackFloat(1.5, "%.2f"), "\7\0061.50S%.2f");
  // The number is read again, with the comma as its decimal point, and formatted by the carried
  // conversion: width 6 gives two leading spaces.
  EXPECT_EQ(RenderedField("\7\0061,50S%6.2f"), "  1.50");
  // These formats would read something other than the one double, write through a pointer, ask for
  // a vast output or convert nothing. The number is then shown as it was sent, comma included.
  for (const char* format :
       {"%s", "%n", "%f%f", "%f%n", "%*f", "%2$f", "%.999999999f", "%Lf", ""}) {
    EXPECT_EQ(RenderedField("\7\0061,50S"s + format), "1,50") << format;
  }
}

TEST_F(PackedMessage, IsRenderedFromEveryFormInWhichItArrives) {
  // \0 takes the place of \3 here, and a second one ends the message; the s suffix keeps the NULs
  // in the string.
  const std::string message = "15\0 \7\1[1:1]\0 h\0 1\0\0"s;
  // The process's message parses the text below; it must not point into it once it is gone.
  struct ParseDone {
    ~ParseDone() { StrMsgParseDoneL(StrMsgGetGlobal()); }
  } const parse_done;
  EXPECT_EQ(Shown(NlsFormatPackedMessage(message)), "port 1 of h");
  EXPECT_EQ(Shown(NlsExtractFromSM("\7\1[1:1]\3 h\3 1")), "port 1 of h");
  EXPECT_EQ(Shown(NlsExtractFromSMAdjustLC("\7\1[1:1]\3 \xe4\3 1", "ISO-8859-1")), "port 1 of ä");

  EXPECT_EQ(Shown(NlsFormatReceivedMessage()), "(none)");
  // From here on a null argument stands for the message that the process is parsing.
  StrParseStart(message.c_str());
  EXPECT_EQ(Shown(NlsGetSingleFromSM(nullptr)), "port 1 of h");
  EXPECT_EQ(Printed<const char*>(nullptr), "port 1 of h");

  for (const char* other : {"", "15", "16\3 a\3", "plain"}) EXPECT_EQ(Rendered(other), "(none)");
}

TEST_F(PackedMessage, PrintsTextMessagesAndAnythingElseRaw) {
  EXPECT_EQ(Printed("4\0 first\0 second\0\0"sv), "first");
  EXPECT_EQ(Printed("9\3 console\3"), "console");
  EXPECT_EQ(catalog.DebugLog(), "");

  EXPECT_EQ(Printed("33\3 a\3"), "33\3 a\3");
  // It begins with the 4 of a text message, but no separator follows, so it is printed unchanged
  // and logged.
  EXPECT_EQ(Printed("4 files were skipped"), "4 files were skipped");
  EXPECT_THAT(catalog.DebugLog(), HasSubstr("Strange message received: 4 files"));
}

TEST_F(PackedMessage, RendersNoMoreThanItsLimits) {
  EXPECT_EQ(RenderedField(std::string(5000, 'x')).size(), 4090U);

  std::string doubling;
  // Each item is a wording that repeats its argument, the next item, twice. Without a limit, 400
  // levels would ask for 2^400 copies of "x".
  for (int level = 0; level < 400; ++level) doubling += "\7%1%1\3 ";
  EXPECT_EQ(RenderedField(doubling + "x").size(), 102400U);
}

TEST_F(PackedMessage, SurvivesArbitraryBytes) {
  const std::string pieces[] = {
      "\3",   "\3 ",  "\0"s,  "\7",    "\7\1",  "\7\2",   "\7\4",
      "\7\5", "\7\6", "\7\"", "[1:2]", "[1:3]", "[2003]", "%",
      "%s",   "%n",   "%1",   "$",     "-",     "0",      "S%",
      "f",    ".",    "\xff", "l",     "[",     ":",      "99999999999999999999"};
  // The default seed gives the same rounds in each run, so a failure can be repeated.
  std::mt19937 random;
  for (int round = 0; round < 3000; ++round) {
    std::string text = "15\3 ";
    for (auto count = random() % 24; count > 0; --count)
      text += pieces[random() % std::size(pieces)];

    // Without a NUL behind them, so that the sanitizer sees any read beyond.
    const std::vector<char> bytes(text.begin(), text.end());
    // This holds even for a round without pieces: "15\3 " has its separator, unlike the bare "15"
    // that renders as none.
    ASSERT_NE(NlsFormatPackedMessage({bytes.data(), bytes.size()}), nullptr);
    ASSERT_NE(SKprintf({bytes.data(), bytes.size()}), nullptr);
  }
}

}  // namespace
}  // namespace zr4
