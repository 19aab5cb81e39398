/*
 * Opens sessions against a simulated cell server and checks what it was sent, how a failed start
 * is repeated and how long the client paused in between. The suite's journal holds the messages
 * received, and TimePaused adds up the pauses. Settings given to Integration make the server
 * refuse a message or answer it oddly.
 */
#include "integ/bar2/session/connection.h"

#include <atomic>

#include "cs/csa/client.h"
#include "integ/bar2/context/accessors.h"
#include "open_session.h"
#include "support/fake_clock.h"
#include "support/restoring.h"
#include "support/runtime.h"

namespace zr4::test {
namespace {

using namespace std::chrono_literals;
using standin::Answer;
using standin::Message;
using standin::Peer;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(Connection, ANewSessionCarriesTheWishesOfItsKind) {
  Integration api;
  const Text devices[] = {"a", "b", "c", "d"};
  const auto options_sent = [&](SessionType type) {
    // A guid left from the previous call would make the next connection reopen that session
    // instead of starting a new one.
    api.context->sessionOpts.guid.clear();
    EXPECT_EQ(ZR4_ConnectSession(nullptr, type, {"nightly", true, true, true, devices}), bar::kOk);
    EXPECT_FALSE(CsaIsInitialized());
    ZR4_Stop(nullptr);
    // The journal keeps the options of earlier calls too; the last entry belongs to this one.
    return api.suite.journal().Received(Peer::kCellServer, code::kOptions).back().fields;
  };

  EXPECT_THAT(options_sent(SessionType::kBackup), ElementsAre("-bar", "DB2 nightly"));
  const test::ScopedEnv zr4diskonly("ZR4DISKONLY", "1");
  EXPECT_THAT(options_sent(SessionType::kBackup), ElementsAre("-bar", "DB2 nightly", "-disk_only"));
  // Devices go out in pairs, so four names make two -changedevice options. The variable is still
  // set, but a restore does not send -disk_only.
  EXPECT_THAT(options_sent(SessionType::kRestore),
              ElementsAre("-bar", "DB2 nightly", "-quillet", "-no_auto_device_selection",
                          "-changedevice", "a", "b", "-changedevice", "c", "d"));
  EXPECT_EQ(ZR4_ConnectSession(nullptr, SessionType::kDatabase, {}), bar::kBadArgument);
  EXPECT_EQ(TimePaused(), 0s);
}

TEST(Connection, AReopeningGivesUpAtOnceOnASessionThatIsGone) {
  OpenSession session;
  const std::string guid = ZR4_GetSessionGuid(nullptr);
  ZR4_Stop(nullptr);
  ASSERT_TRUE(session.suite.AwaitIdle());

  const CapturedOutput output;
  EXPECT_EQ(ZR4_ConnectSession(nullptr, SessionType::kBackup, {}), bar::kFailed);
  EXPECT_THAT(session.suite.journal().Received(Peer::kCellServer, code::kReconnectSession),
              ElementsAre(Message{code::kReconnectSession, {guid}}));
  EXPECT_THAT(output.reports, ElementsAre(HasSubstr("Cannot open the session")));
  EXPECT_EQ(TimePaused(), 0s);
}

TEST(Connection, ARefusedStartIsRepeatedForTheWindow) {
  Integration api({.refused = {code::kStartSession}});
  const CapturedOutput output;
  // Attempts come 10 seconds apart, so a window of 25 allows those at 0, 10 and 20 seconds. A
  // window of 0 does not mean no attempt: it gives 60. Each attempt is followed by a pause, the
  // last one included, which makes 63 pauses or 630 seconds for both rows.
  for (const auto& [window, attempts] : {std::pair{"25", 3U}, {"0", 60U}}) {
    const test::ScopedEnv zr4reconnect_retry("ZR4RECONNECT_RETRY", window);
    api.suite.journal().Clear();
    EXPECT_EQ(ZR4_ConnectSession(nullptr, SessionType::kBackup, {"nightly"}), bar::kFailed);
    EXPECT_EQ(api.suite.journal().Received(Peer::kCellServer, code::kStartSession).size(),
              attempts);
  }
  EXPECT_EQ(TimePaused(), 630s);
  // One report for each failed connection, not for each attempt.
  EXPECT_EQ(output.reports.size(), 2U);
  EXPECT_EQ(ErhErrno(), 0);
}

TEST(Connection, AStartOutlastsACellServerThatHangsUpOrAnswersOddly) {
  // Either way the line is of no more use, and the next attempt, one pause later, takes a new one.
  for (const int odd : {code::kDropLine, int{MSG_PROBE}}) {
    SCOPED_TRACE(odd);
    ForgetPauses();
    std::atomic<bool> answered = false;
    Integration api({.onReceive = [&](Peer, const Message& message) {
      // The code is compared first, so other messages do not use up the flag. Only the first start
      // gets the odd answer; the second is left to the suite and succeeds.
      const bool once = message.code == code::kStartSession && !answered.exchange(true);
      return once ? std::optional(Answer{{odd}}) : std::nullopt;
    }});
    const CapturedOutput output;
    EXPECT_EQ(ZR4_ConnectSession(nullptr, SessionType::kBackup, {"nightly"}), bar::kOk);
    EXPECT_EQ(TimePaused(), 10s);
    EXPECT_EQ(output.reports.size(), odd == MSG_PROBE ? 1U : 0U);
    EXPECT_THAT(api.DebugLog(), testing::Not(HasSubstr("IpcHandle")));
    ZR4_Stop(nullptr);
  }
}

}  // namespace
}  // namespace zr4::test
