/*
 * Checks what happens when the line to the session manager breaks while a stream is in use. The Rc
 * calls notice the loss, connect to the address left by AllowReconnection, announce the stream
 * again and then repeat the interrupted transfer on the same handle. If that fails, the address
 * and the handle are given up, and later calls fail as well.
 */
#include "da/dacmn/reconnection.h"

#include "da/dacmn/backup_buffers.h"
#include "da/dacmn/record_writers.h"
#include "da/dacmn/stream_rig.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "support/fake_clock.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

using testing::_;
using testing::ElementsAre;
using namespace std::chrono_literals;

class Reconnection : public DataPathTest {
 protected:
  // The wrong number is set first, so only DaSetReconnectID can put the right one in its place.
  void AllowReconnection() {
    DaSetReconnectHost(again.address());
    DaSetReconnectPort(again.port());
    Dacmn().daID = kDaId + 1;  // Left by an earlier stream.
    DaSetReconnectID(kDaId);
  }
  Script& NextReconnection() {
    return again.NextCall().Expect(MSG_RECONNECT, ElementsAre("TEST", _, "7", "0", "0"));
  }

  ScriptedPeer again;
  StrMsg message;
};

TEST_F(Reconnection, KeepsTheHandleAndRepeatsTheTransfer) {
  // Holding this handle makes the session take another one. Once released it is free, and a
  // reconnection that opened an additional handle could be caught using it.
  const int lower = IpcFindEmptyIpcHandle();
  Manager session;
  IpcReleaseIpcHandle(lower);
  const int handle = session.params.smHandle;
  session.manager.Drop();
  EXPECT_EQ(RcIpcReceiveMsg(handle, message), 0) << "without an address";

  AllowReconnection();
  EXPECT_EQ(Reconnect(lower), -1);
  // The library is blocked meanwhile, so its table may be looked at from here.
  bool lower_taken = true;
  const auto look_at_lower = [&](standin::Connection&) {
    lower_taken = static_cast<bool>(IpcMyInstance()->IpcHandleTable[lower]);
    return testing::AssertionSuccess();
  };
  Script& second = NextReconnection().Then(look_at_lower).Send({MSG_RECONNECTED}).Send({MSG_WAIT});
  EXPECT_GT(RcIpcReceiveMsg(handle, message), 0);
  EXPECT_EQ(StrParseStartL(message), MSG_WAIT);
  EXPECT_FALSE(lower_taken) << "a reconnection keeps its handle without taking any other";

  // Here the loss is met while sending. The reconnection has its own messages to exchange, and the
  // status built beforehand must still arrive with its 5.
  second.Reset().Await();
  NextReconnection().Send({MSG_RECONNECTED}).Expect({MSG_BDASTATUS, {"5"}});
  StrMsgMakeL(StrMsgGetGlobal(), MSG_BDASTATUS, 5);
  EXPECT_GT(RcIpcSendMsg(handle, StrMsgGetGlobal()), 0);
  EXPECT_EQ(DaConIpcHandle(), handle);
  EXPECT_EQ(IpcMyInstance()->handlesInUse, 1);
  EXPECT_EQ(ErhErrno(), 0);
}

TEST_F(Reconnection, GivesUpForGood) {
  const struct {
    const char* retry;
    std::function<void()> script;
    std::chrono::seconds paused;
  } cases[] = {
      {"-1", [] {}, 0s},
      {"0", [&] { NextReconnection().Send(kAbort); }, 0s},
      {"0", [&] { NextReconnection().Drop(); }, 0s},
      {"0", [&] { NextReconnection(), HurryWaits(3000); }, 0s},
      {"25", [&] { again.StopListening(); }, 40s},
  };
  // One case hurries the waits; the rest of the process must not keep that pace.
  const test::HurriedWaits real_pace(1);
  for (const auto& [retry, script, paused] : cases) {
    Manager session;
    session.manager.Drop();
    // Giving up sets the port to 0, so each round has to allow the reconnection anew.
    AllowReconnection();
    const test::ScopedEnv zr4reconnect_retry("ZR4RECONNECT_RETRY", retry);
    script();
    EXPECT_EQ(RcIpcReceiveData(session.params.smHandle, session.buffer), kRcReconnectFailed);
    EXPECT_EQ(TimePaused(), paused);
    EXPECT_EQ(DaGetReconnectPort(), 0);
    EXPECT_EQ(DaConIpcHandle(), kIpcNoHandle);
    EXPECT_EQ(IpcMyInstance()->handlesInUse, 0);
  }
}

TEST_F(Reconnection, ABackupOutlivesItAndStillHearsTheVerdict) {
  const test::HurriedWaits hurried(4);
  // The manager either says nothing more after the second reconnection, and the exit succeeds, or
  // repeats an abort, and it fails.
  for (const std::optional<Message>& repeated : {std::optional<Message>(), {kAbort}}) {
    Rig rig;
    AllowReconnection();
    rig.manager.Drop();
    Script& second = NextReconnection().Send({MSG_RECONNECTED});
    // The agent returns the only block after the reconnection is complete, so BmFlush has to
    // restore the manager's line while it waits for the agent.
    const auto reconnected = [&](auto&) { return second.Await(), testing::AssertionSuccess(); };
    rig.agent.Send(rig.Geometry(256, 1)).Expect(kOpen).Expect(Data(0)).Then(reconnected);
    rig.agent.Send(Data(0)).Expect(kStop);
    EXPECT_TRUE(BmInit(rig.params) && RmWriteNull(256) && BmFlush());

    second.Drop();
    Script& third = NextReconnection().Send({MSG_RECONNECTED});
    if (repeated) third.Send(*repeated);
    EXPECT_EQ(BmExit(false), !repeated);
  }
}

TEST_F(Reconnection, ABackupDoesNotWaitForAManagerThatASendHasGivenUp) {
  Rig rig;
  AllowReconnection();
  const test::ScopedEnv zr4reconnect_retry("ZR4RECONNECT_RETRY", "-1");
  rig.agent.Send(rig.Geometry(256, 1)).Expect(kOpen).Expect(kStop);
  ASSERT_TRUE(BmInit(rig.params) && BmFlush());
  // The reset is awaited so that the send below meets a broken line. With the retry setting at -1
  // it gives up, and BmExit, though asked to hear the manager, must fail rather than wait.
  rig.manager.Reset().Await();
  StrMsgMakeL(message, MSG_BDASTATUS);
  EXPECT_EQ(RcIpcSendMsg(rig.params.smHandle, message), kRcReconnectFailed);
  EXPECT_FALSE(BmExit(false));
  EXPECT_THAT(Told(), ElementsAre(Says(msg::kManagerLineLost)));
}

}  // namespace
}  // namespace zr4::test
