/*
 * Exchanges messages with a simulated session manager and checks the status messages, time limits,
 * broken lines, aborts and the trace. Most tests open a session, provoke one event with Ask or a
 * direct call, and then compare what was reported, printed or received by the manager. AllSent
 * ends the connection before it reads the journal, so it comes after the calls whose messages it
 * counts.
 */
#include "integ/bar2/session/exchange.h"

#include <sys/socket.h>

#include "da/dacmn/dacmn_context.h"
#include "integ/bar2/context/accessors.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/session/session_trace.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "open_session.h"
#include "support/allocation_counter.h"
#include "support/fake_clock.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4::test {
namespace {

using namespace std::chrono_literals;
using standin::Answer;
using standin::Message;
using standin::Peer;
using testing::_;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// A session manager that gives this answer to an object's options.
standin::Settings Answering(const Message& answer) {
  // The answer is captured by copy because the callback is used long after this function has
  // returned.
  return {.onReceive = [answer](Peer, const Message& message) {
    return message.code == code::kObjectOptions ? std::optional(Answer{answer}) : std::nullopt;
  }};
}

// The same message carries the question out and the answer back, so a caller can go on with the
// answer. The result is negative if sending fails, otherwise that of the receiving call.
int Ask(StrMsg& message) {
  StrMsgMakeL(message, MSG_BAROPT, "inst");
  const int sent = ZR4_SendMessage(nullptr, message);
  return sent < 0 ? sent : ZR4_ReceiveMessage(nullptr, &message);
}

TEST(Status, GoesOutOnceInAPeriodOrWhenForced) {
  OpenSession session;
  // This is 21474836480 KiB, more than 32 bits can hold even after the division by 1024.
  ZR4_SetObjectSize(nullptr, 5LL << 42);
  session.context->statistics.itemCounters = {3, 4};
  // Sizes are rounded up to whole KiB. The first byte is sent at once as 1; the next 1023 make
  // 1024 bytes but are not yet due, so the forced status shows 1 again. After the pause 1025 bytes
  // give 2, and at the end 2049 give 3.
  ZR4_UpdateStatus(nullptr, 1, StatusUpdate::kWhenDue);
  ZR4_UpdateStatus(nullptr, 1023, StatusUpdate::kWhenDue);
  ZR4_UpdateStatus(nullptr, 0, StatusUpdate::kForced);
  ClockPause(21s);
  ZR4_UpdateStatus(nullptr, 1, StatusUpdate::kWhenDue);
  session.context->statistics.statusTime += 3600;  // The clock has been set back.
  // A last status that lies in the future counts as due; otherwise none would go out for an hour.
  ZR4_UpdateStatus(nullptr, 1024, StatusUpdate::kWhenDue);

  const auto moved = [](const char* kib) {
    return testing::Field(&Message::fields,
                          ElementsAre(_, "0", "0", "0", "3", "4", "21474836480", kib));
  };
  EXPECT_THAT(session.AllSent(code::kStatus),
              ElementsAre(moved("1"), moved("1"), moved("2"), moved("3")));
}

TEST(Status, CostsABlockNoAllocation) {
  OpenSession session;
  ZR4_Stop(nullptr);
  ASSERT_TRUE(session.suite.AwaitIdle());  // The counter would hear the suite's threads.
  session.context->smHandle = DaConIpcHandle() = 0;
  // With a status noted just now none is due, so the update only counts the block and sends
  // nothing.
  session.context->statistics.statusTime = ClockNow();

  // Counting starts before the ApiCall is made, so that entering the API is covered as well.
  const AllocationCounter allocations;
  ApiCall call(nullptr);
  ZR4_UpdateStatus(call.context(), 512, StatusUpdate::kWhenDue);
  EXPECT_EQ(allocations.count(), 0U);
  EXPECT_EQ(call->statistics.bytesMoved, 512);
  DaForgetSession();
}

TEST(Receive, TellsTheStatusWhileItWaitsUntilItsLimit) {
  OpenSession session;
  const test::HurriedWaits hurried(1000);
  EXPECT_EQ(ZR4_ReceiveMessageEx(nullptr, 5s, nullptr), bar::kTimedOut);
  EXPECT_EQ(ZR4_ReceiveMessageEx(nullptr, 60s, nullptr), bar::kTimedOut);
  HurryWaits(1);
  EXPECT_EQ(session.AllSent(code::kStatus).size(), 2U);
  // AllSent has stopped the session, so this call returns at once instead of waiting.
  EXPECT_EQ(ZR4_ReceiveMessage(nullptr, nullptr), bar::kNoContext);
}

TEST(Receive, PrintsThatTheManagerHasGone) {
  const OpenSession session(Answering({code::kDropLine}));
  StrMsg message;
  EXPECT_THAT(PrintedBy([&] { EXPECT_EQ(Ask(message), bar::kFailed); }),
              HasSubstr("session manager"));
  ZR4_Stop(nullptr);
}

TEST(Receive, StopsTheSessionOnGarbage) {
  OpenSession session(Answering({code::kWait}));
  session.suite.faults().DamageMessage(1, standin::Damage::kGarbage);
  const CapturedOutput output;
  StrMsg message;
  EXPECT_EQ(Ask(message), bar::kFailed);
  EXPECT_THAT(output.reports, ElementsAre(HasSubstr("cannot be understood")));
  // Garbage costs the whole session, not just the one message.
  EXPECT_EQ(ZR4_GetSMHandle(nullptr), kIpcNoHandle);
}

TEST(Send, GivesUpAfterHalfAMinuteAndNamesTheFirstCause) {
  const OpenSession session;
  // Only the writing half is shut, so each attempt to send fails with EPIPE. The attempts are
  // spread over 30 seconds of pauses and still end in a single report.
  shutdown(IpcGetWriteSocket(session.context->smHandle), SHUT_WR);
  const CapturedOutput output;
  StrMsg message;
  EXPECT_EQ(Ask(message), bar::kFailed);
  EXPECT_EQ(TimePaused(), 30s);
  EXPECT_THAT(output.reports, ElementsAre(HasSubstr(strerror(EPIPE))));
}

// Each parameter pairs the code sent by the manager with the reason expected in the report.
class ManagersAbort : public testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(ManagersAbort, IsReportedAndAnswered) {
  const auto& [abort_code, reason] = GetParam();
  const Message abort = {code::kAbort, {abort_code}};
  OpenSession session(Answering(abort));
  const CapturedOutput output;
  StrMsg message;
  ASSERT_EQ(Ask(message), MSG_ABORT);
  ZR4_OnAbortM(nullptr, message);

  EXPECT_EQ(ZR4_GetSMHandle(nullptr), kIpcNoHandle);
  EXPECT_THAT(output.reports, ElementsAre(HasSubstr("aborted the session: " + reason)));
  // The manager gets its own abort back with the code unchanged, even where the code is unknown.
  EXPECT_THAT(session.AllSent(code::kAbort), ElementsAre(abort));
}

// Codes past the known reasons, below zero and at the top of the int range must all end in
// "Unknown" rather than in a lookup outside the table of reasons.
INSTANTIATE_TEST_SUITE_P(, ManagersAbort,
                         testing::Values(std::pair{"2", "The object failed"},
                                         std::pair{"77", "Unknown"}, std::pair{"-5500", "Unknown"},
                                         std::pair{"2147483647", "Unknown"}));

TEST(SessionTrace, StartsOnceAndShowsMessagesButNoKey) {
  const Integration api;
  const test::ScopedEnv zr4dbgdir("ZR4DBGDIR", api.path().c_str());
  // An empty name does not count as a start. The first real name is kept, and the later call with
  // another name changes nothing.
  ZR4_RestartDebugging(nullptr, "", "30", "");
  ZR4_RestartDebugging(nullptr, "first", "30", "");
  ZR4_RestartDebugging(nullptr, "second", "1", "");
  EXPECT_EQ(api.context->sessionOpts.dbgSession, "TEST_first");

  StrMsg message;
  StrMsgMakeL(message, MSG_CONNECT, "-ma", "agent");
  ZR4_DumpMessageL(message);
  StrMsgMakeL(message, MSG_KEYGET_REPLY, "C0FFEE");
  ZR4_DumpMessageL(message);
  // MSG_CONNECT was shown with its agent above, so here it is the -password option that hides the
  // value, not the kind of message.
  StrMsgMakeL(message, MSG_CONNECT, "-password", "C0FFEE");
  ZR4_DumpMessageL(message);
  EXPECT_THAT(api.Trace(), AllOf(HasSubstr("\t|agent"), Not(HasSubstr("C0FFEE"))));
}

}  // namespace
}  // namespace zr4::test
