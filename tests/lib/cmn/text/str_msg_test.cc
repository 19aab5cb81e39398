/*
 * Builds, receives, parses and nests messages that consist of a number and text fields. The number
 * ends with a NUL, each field is a blank and a text ended by a NUL, and one more NUL closes the
 * message. Receive copies a packet into the room a message offers and starts the parse, after
 * which Rest drains the fields from the cursor on. Bytes shows the message as it would be sent.
 * Functions without the final L work on one message shared by the process, so tests that use it
 * start it afresh.
 */
#include "lib/cmn/text/str_msg.h"

#include <gmock/gmock.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "lib/cmn/text/dyn_buf.h"
#include "lib/cmn/text/str_msg_global.h"
#include "support/allocation_counter.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using Fields = std::vector<std::string>;

enum class Mode { kRead = 1, kWrite = 2 };

std::string Bytes(const StrMsg& msg) {
  const auto bytes = StrMsgBytesL(msg);
  return {bytes.begin(), bytes.end()};
}

Fields Rest(StrMsg& msg) {
  Fields fields;
  while (const char* field = StrParseNextL(msg)) fields.emplace_back(field);
  return fields;
}

int Receive(StrMsg& msg, std::string_view packet) {
  // The room asked for has the packet's exact size, which is how the parse that follows knows
  // where the received bytes end.
  std::ranges::copy(packet, StrMsgReceiveRoomL(msg, packet.size()));
  return StrParseStartL(msg);
}

std::string LittleEndian(std::string_view ascii) {
  // The text becomes UTF-16 behind a byte order mark. Adding a zero byte to each character is
  // right for ASCII only.
  std::string wide = "\xFF\xFE";
  for (const char c : ascii) wide += {c, '\0'};
  return wide;
}

TEST(StrMsgBuild, WritesEachKindOfFieldAsPeersExpectIt) {
  StrMsg msg;
  ASSERT_EQ(StrMsgMakeL(msg, MSG_ID), 0);
  EXPECT_EQ(Bytes(msg), "0\0\0"s);

  const char* none = nullptr;
  // A null pointer is written like an empty text, an enumerator as its number, and a text of given
  // length only up to its first NUL, so "t\0x" arrives as "t".
  ASSERT_EQ(StrMsgMakeL(msg, 33, "a", none, HostName("h"), Text("t\0x", 3), Mode::kWrite, -7), 0);
  EXPECT_EQ(Bytes(msg), "33\0 a\0 \0 h\0 t\0 2\0 -7\0\0"s);
  EXPECT_EQ(StrMsgSizeBufL(msg), Bytes(msg).size());

  StrMsgMakeL(msg, 1);
  void* address = reinterpret_cast<void*>(0xAB0);
  // The 64-bit value travels as its low and high halves: 2^32 + 7 becomes "7 1". The -1 is read as
  // unsigned here and gives 4294967295.
  ASSERT_EQ(StrMsgFAppendL(msg, "%d%u%l%O%f%p", -5, -1, 9U, (1ULL << 32) + 7, 1.5, address), 0);
  ASSERT_EQ(StrMsgFAppendL(msg, "%s%d", none, 1), 0);
  StrParseStartL(msg);
  EXPECT_THAT(Rest(msg), ElementsAre("-5", "4294967295", "9", "7 1", "1.500000", "0xab0", ""));
}

TEST(StrMsgBuild, AFailedAppendLeavesNothingOfItsCall) {
  constexpr int kLargestRequest = 102399;
  StrMsg msg;
  StrMsgStartExL(msg, {}, 1, SizeLimit::k100k);
  // This text fills the largest request exactly, with four bytes left for what surrounds it, so a
  // single further "x" must fail.
  const std::string fits(kLargestRequest - msg.position - 4, 'x');

  EXPECT_EQ(StrMsgAppendL(msg, fits + "x"), -1);
  // Both numbers would fit, but the text after them does not, so they are taken back as well.
  EXPECT_EQ(StrMsgFAppendL(msg, "%d%d%s", 1, 2, fits), -1);
  EXPECT_EQ(StrMsgNAppendL(msg, "a", fits), -1);
  EXPECT_EQ(Bytes(msg), "1\0\0"s);
  EXPECT_EQ(StrMsgAppendL(msg, fits), 0);

  StrMsgStartEx({}, 1, SizeLimit::k100k);
  // These two calls differ from those above: the fields written before the failing one remain,
  // here "a" and 4.
  EXPECT_EQ(StrMsgTAppend("a", fits, "b"), -1);
  EXPECT_EQ(StrMsgFAppendVA("%d%q", {4, 5}), -1);
  EXPECT_EQ(Bytes(StrMsgGetGlobal()), "1\0 a\0 4\0\0"s);
}

TEST(StrMsgBuild, ACallersBufferNeverGrowsAndCutGoesBackToTheMark) {
  char buffer[16];
  StrMsg msg;
  ASSERT_EQ(StrMsgMakeL(msg, buffer, 7, "a"), 0);
  StrMsgMarkL(msg);
  EXPECT_EQ(StrMsgNAppendL(msg, "b", "c"), 0);
  EXPECT_EQ(StrMsgAppendL(msg, "d"), -1);
  // The mark was set after "a", so the cut drops "b" and "c" and closes the message again.
  StrMsgCutL(msg);
  EXPECT_EQ(std::string(buffer, StrMsgTSize(buffer)), "7\0 a\0\0"s);
  // The buffer belongs to the caller, so there is none to hand over.
  EXPECT_EQ(StrMsgDetachBufL(msg), nullptr);
}

TEST(StrMsgBuild, TakesFieldsOfItsOwnMessage) {
  const std::string big(2000, 'k');
  StrMsg msg;
  StrMsgMakeL(msg, 5, "a", big);
  const char* small_field = nullptr;
  const char* big_field = nullptr;
  StrParseStartL(msg);
  StrParseNNextL(msg, small_field, big_field);

  // Both arguments point into the message being extended. The result passes the 2016-byte class,
  // so the buffer may have to move while its own fields are still being copied.
  ASSERT_EQ(StrMsgNAppendL(msg, big_field, small_field), 0);
  ASSERT_EQ(StrParseNNextL(msg, big_field, small_field), 0);
  // Here the new message is written over the very bytes its fields are read from, and in another
  // order.
  ASSERT_EQ(StrMsgMakeL(msg, 1116, big_field, big_field, small_field), 0);
  EXPECT_EQ(StrParseStartL(msg), 1116);
  EXPECT_THAT(Rest(msg), ElementsAre(big, big, "a"));
}

TEST(StrMsgParse, ReadsTypedFieldsAndCutsTextsToTheirTarget) {
  StrMsg msg;
  // A tab may stand before a field in place of the blank, as it does before "7 1".
  ASSERT_EQ(Receive(msg, "24\0 -5\0\t7 1\0 1.5\0 0xab0\0 toolong\0 2\0 x\0 9\0\0"s), MSG_DATA);
  int number = 0;
  std::uint64_t offset = 0;
  double ratio = 0;
  void* address = nullptr;
  FixedText<3> text;
  Mode mode{};
  ASSERT_EQ(StrParseMessageFL(msg, "%d%O%f%p%s%d", number, offset, ratio, address, text, mode), 0);
  EXPECT_EQ(std::tuple(number, offset, ratio, mode),
            std::tuple(-5, (1ULL << 32) + 7, 1.5, Mode::kWrite));
  EXPECT_EQ(address, reinterpret_cast<void*>(0xAB0));
  EXPECT_EQ(text, "too");

  // Only "x" and "9" are left for three targets. The next call then takes "x", fails to read a
  // number and does not give it back.
  EXPECT_EQ(StrParseNNextL(msg, text, number, number), -1) << "too few, and none is consumed";
  EXPECT_EQ(StrParseMessageFL(msg, "%d", number), -1) << "no number, and it stays consumed";
  EXPECT_THAT(Rest(msg), ElementsAre("9"));
}

TEST(StrMsgParse, SeesOnlyTheBytesReceived) {
  // A missing terminator ends a field at the packet's end. 4294967301 is 2^32 + 5 and must become
  // INT_MAX, not wrap round to 5. Wide packets turn into UTF-8, and an odd byte at their end is
  // dropped.
  const struct {
    std::string packet;
    int code;
    Fields fields;
  } cases[] = {
      {"", -1, {}},
      {"abc\0 x\0\0"s, -1, {}},
      {"5", 5, {}},
      {"5\0 ab"s, 5, {"ab"}},
      {"5\0 ab\0"s, 5, {"ab"}},
      {"5\0 ab\0 "s, 5, {"ab", ""}},
      {"4294967301\0\0"s, INT_MAX, {}},
      {"\xFF\xFE", -1, {}},
      {LittleEndian("45\0 a\0 \0\0"s), 45, {"a", ""}},
      {LittleEndian("45\0 ab"s), 45, {"ab"}},
      {LittleEndian("45\0 ab"s) + "c", 45, {"ab"}},
      {"\xFE\xFF\0\x39\0\0\0 \0\xE9\0\0\0\0"s, 9, {"\xC3\xA9"}},
  };
  StrMsg msg;
  for (const auto& [packet, code, fields] : cases) {
    SCOPED_TRACE(testing::PrintToString(packet));
    // A longer message is received first, so a parse that ran past the new packet would find
    // "stale" fields.
    Receive(msg, "1\0 stale\0 stale\0 stale\0 stale\0 stale\0\0"s);
    EXPECT_EQ(Receive(msg, packet), code);
    EXPECT_EQ(Rest(msg), fields);
  }
}

/// The id that the general parse finds in a received MSG_DATA, if it finds one.
std::optional<int> GeneralBufferId(std::string_view packet) {
  StrMsg msg;
  int id = 0;
  if (Receive(msg, packet) != MSG_DATA || StrParseNNextL(msg, id) != 0) return std::nullopt;
  return id;
}

TEST(StrMsgParse, ReadsALoneNumberQuicklyOnlyWhereTheGeneralParseReadsTheSame) {
  // Up to nine digits are read, which cannot overflow an int; ten are refused even where they
  // would fit. The byte before the number is skipped whatever it is, so "55" gives 5, but a NUL
  // there closes the message. A refusal says only that the quick way does not apply.
  const std::pair<std::string, std::optional<int>> cases[] = {
      {"24\0 5\0\0"s, 5},
      {"24\0 0\0\0"s, 0},
      {"24\0 007\0\0"s, 7},
      {"024\0 5\0\0"s, 5},
      {"24\0 123456789\0\0"s, 123456789},
      {"24\0\t5\0\0"s, 5},
      {"24\0"
       "55\0\0"s,
       5},
      {"24\0 1234567890\0\0"s, {}},
      {"24\0 99999999999\0\0"s, {}},
      {"24\0 -1\0\0"s, {}},
      {"24\0 +5\0\0"s, {}},
      {"24\0  5\0\0"s, {}},
      {"24\0 5 \0\0"s, {}},
      {"24\0 5x\0\0"s, {}},
      {"24\0 x\0\0"s, {}},
      {"24\0 \0\0"s, {}},
      {"24\0\0"s, {}},
      {"24\0 5\0 6\0\0"s, {}},
      {"24\0 5\0"s, {}},
      {"24\0 5"s, {}},
      {"24\0 5\0\0\0"s, {}},
      {"24\0\0"
       "5\0\0"s,
       {}},
      {" 24\0 5\0\0"s, {}},
      {"+24\0 5\0\0"s, {}},
      {"25\0 5\0\0"s, {}},
      {"2\0 5\0\0"s, {}},
      {"1000000024\0 5\0\0"s, {}},
      {LittleEndian("24\0 5\0\0"s), {}},
      {"", {}},
  };
  for (const auto& [packet, quick] : cases) {
    SCOPED_TRACE(testing::PrintToString(packet));
    EXPECT_EQ(StrParseLoneNumber(packet, MSG_DATA), quick);
    // The comparison goes one way: where the quick parse declines, the general one may still find
    // a number.
    if (quick) {
      EXPECT_EQ(GeneralBufferId(packet), quick);
    }
  }
}

// With classes of one byte, AddressSanitizer sees the first byte read past a packet's seal.
TEST(StrMsgParse, SurvivesAnyBytesEvenOnceDetached) {
  const test::Restoring smallest_step(dynBufOpt, 1);
  const std::string alphabet = "\0\0\0 17\x03\xFF\xFE\xEE\xD8\xDC"s;
  const std::string starts[] = {"", "1", "\xFF\xFE", "\xFE\xFF", "\xFF\xFE\xFF\xEE\xFE\xEE"};
  // The fixed seed gives the same packets on every run, so a failure can be repeated.
  std::mt19937 random(1);
  StrMsg msg;
  StrMsg other;
  for (int round = 0; round < 20000; ++round) {
    std::string packet = starts[random() % std::size(starts)];
    for (auto left = random() % 16; left > 0; --left)
      packet += alphabet[random() % alphabet.size()];

    Receive(msg, packet);
    std::size_t parsed = 0;
    while (const char* field = StrParseNextL(msg)) {
      parsed += std::strlen(field);
      // The field is parsed in a second message, which leaves the cursor of the first where it
      // was.
      StrParseNestedL(other, field);
      Rest(other);
    }
    // Fields can outgrow their packet, since two bytes of UTF-16 may take three in UTF-8, but they
    // stay below twice its size.
    ASSERT_LE(parsed, 2 * packet.size());

    // The packet is received again because the parse above has used up the first copy. The
    // detached buffer carries no length, so the next parse must stop by the bytes alone; it ends
    // before the buffer is freed with the round.
    std::ranges::copy(packet, StrMsgReceiveRoomL(msg, packet.size()));
    const OwnedText detached = StrMsgDetachRBufL(msg);
    StrParseStartL(other, detached.get());
    Rest(other);
    StrMsgParseDoneL(other);
  }
}

TEST(StrMsgParse, AMessageTravelsAsAFieldOfAnother) {
  StrMsg inner;
  StrMsgMakeL(inner, MSG_MSGFMT, "a", "b");
  // A field cannot hold a NUL, so those within the message become the byte 3. The last ones stay
  // and end the text.
  MsgConvertNullToChar(inner.buffer);
  EXPECT_STREQ(inner.buffer, "15\3 a\3 b");

  StrMsg reader;
  EXPECT_EQ(StrParseNestedL(reader, inner.buffer), MSG_MSGFMT);
  EXPECT_THAT(Rest(reader), ElementsAre("a", "b"));
  MsgConvertCharToNull(inner.buffer);
  EXPECT_EQ(Bytes(inner), "15\0 a\0 b\0\0"s);

  char copy[10];
  // The message takes ten bytes: three for the number, three for each field and one to close it. A
  // target of nine is refused.
  EXPECT_EQ(StrMsgCopy(std::span(copy).first(9), inner.buffer), -1);
  ASSERT_EQ(StrMsgCopy(copy, inner.buffer), 0);
  // This variant also converts the NUL after the last field, so only the closing one ends the
  // text.
  MsgConvertNullToCharWithZeros(copy);
  EXPECT_STREQ(copy, "15\3 a\3 b\3");
}

TEST(StrMsgParse, DumpsFieldsToTheTraceWithoutMovingTheCursor) {
  const test::Runtime runtime("1-400");
  StrMsg msg;
  StrMsgMakeL(msg, MSG_OPEN, "one", std::string(90, 'x'));
  StrParseStartL(msg);
  StrParseMessageToDebugsL(msg, nullptr, 30, "open", "|", true);
  // The NUL written in the literal and the one the language adds close this message properly; it
  // is invalid because it has no number.
  StrParseMessageToDebugs("junk\0", 30, nullptr, nullptr, false);

  EXPECT_STREQ(StrParseNextL(msg), "one");
  for (const char* line :
       {"+===== START [27] open", "|one", "+===== END", "exceeds 80 bytes", "INVALID MESSAGE"}) {
    EXPECT_THAT(runtime.Trace(), HasSubstr(line));
  }
}

TEST(StrMsgBuffers, AWarmObjectAllocatesNothing) {
  StrMsg sent;
  StrMsg received;
  const auto exchange = [&] {
    StrMsgMakeL(sent, MSG_DATA, 3, "text");
    StrMsgFAppendL(sent, "%O%f", 1ULL << 40, 2.5);
    int id = 0;
    NameText text;
    std::uint64_t offset = 0;
    double ratio = 0;
    Receive(received, {sent.buffer, StrMsgBytesL(sent).size()});
    return StrParseMessageFL(received, "%d%s%O%f", id, text, offset, ratio);
  };
  // The first exchange may allocate its buffers; the second must manage with them.
  exchange();
  const test::AllocationCounter allocations;
  // The result is checked after the count, since an expectation might itself allocate.
  const int result = exchange();
  EXPECT_EQ(allocations.count(), 0);
  EXPECT_EQ(result, 0);
}

TEST(StrMsgBuffers, GrowInClassesAndShrinkAfterALargeMessage) {
  // A request is raised to the next class, so one byte more than 2016 costs 16256. Negative
  // requests and those above 16777215 are refused.
  for (const auto& [request, size] : {std::pair{2016, 2016},
                                      {2017, 16256},
                                      {102401, 204800},
                                      {204801, 262144},
                                      {16777215, 16777215},
                                      {16777216, -1},
                                      {-1, -1}}) {
    EXPECT_EQ(DynBufOptimizeSize(request), size) << request;
  }
  StrMsg msg;
  for (const auto& [length, size_at_next_start] : {std::pair{50000, 102400}, {150000, 2016}}) {
    StrMsgMakeL(msg, 1, std::string(length, 'x'));
    // Starting the next message decides the size: after 50000 bytes the buffer of 102400 is kept,
    // after 150000 it falls back to 2016.
    StrMsgMakeL(msg, 1);
    EXPECT_EQ(msg.size, size_at_next_start);
  }
}

TEST(StrMsgBuffers, SettingsComeFromTheEnvironment) {
  // The settings are read once and kept; those of the environment outside the test come back.
  struct Reconfigured {
    // Declared first, this object is destroyed last, when the scoped variables are already undone,
    // so it reads the outer settings.
    ~Reconfigured() { StrMsgConfigure(); }
  } const reconfigured;
  const test::ScopedEnv oversize("ZR4_DYNBUFOVERSIZE", "17");
  const test::ScopedEnv most("ZR4_DYNBUFMAX", "300000");
  StrMsgConfigure();
  // The setting 17 is not taken, and 1 stands in its place.
  EXPECT_EQ(dynBufOversize, 1);

  oversize.Set("4");
  StrMsgConfigure();
  StrMsg msg;
  // 1000 alone would fit the class of 2016; the oversize of 4 lifts the request into the next one.
  EXPECT_EQ(DynBufChkSizeL(msg, 1000, DynBufRequest::kReceive), 16256);
  EXPECT_NE(StrMsgReceiveRoomL(msg, 300000), nullptr);
  EXPECT_EQ(StrMsgReceiveRoomL(msg, 300001), nullptr);
  // Adding even one byte to this size would wrap to zero, so it has to be refused before any sum
  // is made.
  EXPECT_EQ(StrMsgReceiveRoomL(msg, SIZE_MAX), nullptr);
}

TEST(StrMsgBuffers, AMessageIsParsedWhileTheNextIsBuiltAndThenBounced) {
  StrMsgPtr msg = StrMsgNew();
  Receive(*msg, "5\0 a\0 b\0\0"s);
  // This parts reading from building. Otherwise the new message would overwrite the packet whose
  // fields are still being read, including the one passed in the next call.
  StrMsgPrepareForConcurrentAppendL(*msg);
  StrMsgMakeL(*msg, 6, StrParseNextL(*msg));
  EXPECT_THAT(Rest(*msg), ElementsAre("b"));
  EXPECT_EQ(Bytes(*msg), "6\0 a\0\0"s);

  // The received message becomes the one to send, whole again although its fields have been read,
  // and it survives the move.
  StrMsgPrepareForBounceL(*msg);
  StrMsg moved = std::move(*msg);
  EXPECT_EQ(Bytes(moved), "5\0 a\0 b\0\0"s);
  StrMsgParseDoneL(moved);
  EXPECT_EQ(Bytes(moved), "");
}

TEST(StrMsgBuffers, AdoptsOrCopiesAnotherMessageWithinItsSize) {
  char unclosed[] = {'2', '\0', ' ', 'a'};
  StrMsg msg;
  // These bytes lack their closing NULs, so they cannot be adopted as they stand; the copy adds
  // them.
  EXPECT_EQ(StrMsgUseL(msg, unclosed, sizeof unclosed), -1);
  ASSERT_EQ(StrMsgCopyNew(unclosed, sizeof unclosed, msg), 0);
  EXPECT_EQ(StrMsgCopyNew(msg.buffer, 0, msg), -1);

  // The message is given its own buffer, which must not be released before it is adopted.
  EXPECT_EQ(StrMsgUseL(msg, msg.buffer), MSG_OPTIONS);
  EXPECT_EQ(Bytes(msg), "2\0 a\0\0"s);

  StrMsgMake(MSG_STOP);
  // Letting go of a pointer to the shared message must not destroy it, and the parse below still
  // finds its number.
  StrMsgPtr(&StrMsgGetGlobal()).reset();
  EXPECT_EQ(StrParseStart(), MSG_STOP);
}

}  // namespace
}  // namespace zr4
