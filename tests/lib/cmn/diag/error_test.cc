/*
 * Marks, promotes, clears and words the error record, and carries it in a message header from a
 * sender to a receiver. The record outlives a single call and keeps its first mark until it is
 * cleared, so a new mark needs a clear before it. The ErrorHeader tests play both sides in one
 * process: a header is packed or built by hand, parsed, and unpacked into the same record.
 */
#include "lib/cmn/diag/error.h"

#include <gmock/gmock.h>

#include <climits>

#include "lib/cmn/diag/error_header.h"
#include "lib/cmn/text/str_msg_global.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

class ErrorHeader : public testing::Test {
 protected:
  const test::ClearedErrorRecord cleared_;
};

TEST(ErrorRecord, KeepsTheFirstMarkThroughAPromotionUntilCleared) {
  const test::Runtime runtime("1-9");
  ErhMarkM(err::kFileAccess, ENOENT, "Inner", ErhLevel::kMajor, {"inner.cc", 7});
  // A second mark leaves the record unchanged and reaches only the trace, which names both places.
  ErhMarkM(err::kNoMemory, ENOMEM, "Outer", ErhLevel::kCritical, {"outer.cc", 9});
  EXPECT_EQ(ErhErrno(), err::kFileAccess);

  // Replaces the code alone; the level, the system error and the marked place remain those of
  // Inner.
  ErhPromoteErrorM(err::kSyntax);
  EXPECT_EQ(ErhErrno(), err::kSyntax);
  EXPECT_EQ(ErhErrnoLevel(), ErhLevel::kMajor);
  EXPECT_EQ(ErhSysErrno(), ENOENT);

  ErhSetErrorInfo("details");
  ErhClearErrorM();
  EXPECT_EQ(ErhErrno(), 0);
  EXPECT_STREQ(ErhSysErrorStr(), "");
  EXPECT_STREQ(ErhGetErrorInfo(), "");

  EXPECT_THAT(runtime.Trace(),
              AllOf(HasSubstr("[  4] [MARK 2] in Inner\n    Code is:1012  SystemErr: [2] No such"),
                    HasSubstr("twice: in [outer.cc:9], function Outer, errcode=1024\n"
                              "Already marked in [inner.cc:7], function Inner, errcode=1012"),
                    HasSubstr("[PROMOTE 2]\n    Marked: (\"inner.cc\":7)\n    Code is:1008"),
                    HasSubstr("[CLEAR 2]")));
}

std::string TextOf(ErrorCode code, int sys_errno = 0) {
  // Without this the earlier mark would win and its text would be returned.
  ErhClearErrorM();
  ErhFail(code, sys_errno);
  return ErhErrnoToText();
}

TEST(ErrorRecord, SpellsOutTheError) {
  const test::ClearedErrorRecord cleared;
  // Has to come before the Runtime below: until then an error can be given only by its number.
  EXPECT_EQ(TextOf(err::kFileAccess), "Marked error: 1012") << "before the runtime has started";

  const test::Runtime runtime;
  EXPECT_EQ(TextOf(0), "No further details are known.");
  // For kSystem the system error is the whole text, whereas for kFileAccess it follows the
  // wording.
  EXPECT_EQ(TextOf(err::kSystem, EACCES), "[13] Permission denied");
  EXPECT_THAT(TextOf(err::kFileAccess, EACCES),
              AllOf(StartsWith("Cannot read or write a file"), EndsWith("[13] Permission denied")));
  // An unknown code gets the text of an internal error, and the log keeps the number that was
  // replaced.
  EXPECT_EQ(TextOf(42), TextOf(err::kInternal));
  EXPECT_THAT(TextOf(1, EIO), StartsWith("Internal error"));
  EXPECT_THAT(runtime.DebugLog(), HasSubstr("Replacing error message for ERH 42"));
}

TEST_F(ErrorHeader, CarriesAnErrorToAnotherRecord) {
  ErhMarkM(err::kFileAccess, ENOENT, "Sender", ErhLevel::kMajor);
  StrMsgMake(MSG_RESULT);
  ASSERT_EQ(ErhPackMsg(), 0);
  // Packing empties the record, so what the checks below find there has come from the message.
  EXPECT_EQ(ErhErrno(), 0);
  using namespace std::string_view_literals;
  const auto bytes = StrMsgBytesL(StrMsgGetGlobal());
  // The fields are the message type, the code, the level, the function and the system error, whose
  // number travels only within its text.
  EXPECT_EQ(std::string_view(bytes.data(), bytes.size()),
            "5\0 1012\0 2\0 Sender\0 [2] No such file or directory\0\0"sv);

  // ErhUnpackMsg reads from the message being parsed, so parsing has to start first.
  ASSERT_EQ(StrParseStart(), MSG_RESULT);
  EXPECT_EQ(ErhUnpackMsg(), err::kFileAccess);
  EXPECT_EQ(ErhErrno(), err::kFileAccess);
  EXPECT_EQ(ErhErrnoLevel(), ErhLevel::kMajor);
  EXPECT_EQ(ErhStatus().marked.function, " -> Sender");
  EXPECT_STREQ(ErhSysErrorStr(), "[2] No such file or directory");
}

// Takes any fields, even too few or of the wrong type, and uses a message of its own instead of
// the process's.
template <typename... Fields>
int Unpack(const Fields&... fields) {
  StrMsg message;
  StrMsgMakeL(message, MSG_RESULT, fields...);
  StrParseStartL(message);
  return ErhUnpackMsgL(message);
}

TEST_F(ErrorHeader, TellsSuccessFromADamagedHeader) {
  // Code 0 means success only in a complete header; a missing last field or a code that is no
  // number gives -1. None of the three marks an error.
  EXPECT_EQ(Unpack(0, 3, "Sender", ""), 0);
  EXPECT_EQ(Unpack(0, 3, "Sender"), -1);
  EXPECT_EQ(Unpack("garbled", 3, "Sender", ""), -1);
  EXPECT_EQ(ErhErrno(), 0);
}

TEST_F(ErrorHeader, KeepsAPeersLevelAnErrorLevel) {
  // The sent number may lie outside the known levels and is then brought to the nearest end:
  // INT_MAX becomes kCritical, -7 becomes kBare.
  const std::pair<int, ErhLevel> cases[] = {
      {2, ErhLevel::kMajor},          {4, ErhLevel::kNormal}, {5, ErhLevel::kCritical},
      {INT_MAX, ErhLevel::kCritical}, {-7, ErhLevel::kBare},  {INT_MIN, ErhLevel::kBare},
  };
  for (const auto& [sent, kept] : cases) {
    ErhClearErrorM();
    EXPECT_EQ(Unpack(1012, sent, "Sender", ""), 1012);
    EXPECT_EQ(ErhErrnoLevel(), kept) << sent;
  }
  ErhClearErrorM();
}

}  // namespace
}  // namespace zr4
