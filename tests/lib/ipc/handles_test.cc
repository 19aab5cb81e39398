#include "lib/ipc/handles.h"

#include <fcntl.h>

#include "lib/cmn/text/str_msg_build.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/instance.h"
#include "lib/ipc/listener.h"
#include "lib/ipc/signals.h"
#include "lib/ipc/string_messages.h"
#include "lib/ipc/transport_fixture.h"

namespace zr4::test {
namespace {

using Handles = Transport;

TEST_F(Handles, TheLowestFreeOneIsGivenOutUntilTheTableIsFull) {
  for (int expected = 0; expected < 64; ++expected) ASSERT_EQ(IpcFindEmptyIpcHandle(), expected);
  EXPECT_EQ(IpcFindEmptyIpcHandle(), -1);
  EXPECT_EQ(TakeError(), err::kIpcTableFull);
  EXPECT_EQ(IpcGetLastIpcEvent(), IPC_ERROR_EVENT);

  for (int handle = 3; handle < 63; ++handle) IpcReleaseIpcHandle(handle);
  EXPECT_EQ(IpcMyInstance()->highWaterMark, 64);
  IpcReleaseIpcHandle(63);
  EXPECT_EQ(IpcMyInstance()->highWaterMark, 3);

  IpcReleaseIpcHandle(1);
  IpcInit();
  EXPECT_EQ(IpcFindEmptyIpcHandle(), 1);
}

TEST_F(Handles, OneThatIsNotInUseIsRefused) {
  const int released = IpcFindEmptyIpcHandle();
  IpcReleaseIpcHandle(released);
  for (const int handle : {released, -1, 64}) {
    IpcSetEvent(kIpcNoHandle, IPC_NO_EVENT);
    EXPECT_EQ(IpcTestIpcHandle(handle), -1);
    EXPECT_EQ(TakeError(), err::kIpcBadHandle);
    EXPECT_EQ(IpcGetLastIpcEvent(), IPC_ERROR_EVENT);
    EXPECT_EQ(IpcMyInstance()->lastEventHandle, handle);
  }
  EXPECT_THAT(runtime_.DebugLog(), testing::HasSubstr("IpcHandle 64 out of range (0..63)"));
}

TEST_F(Handles, TheEndClosesEverythingAndLeavesTheErrorRecordAsItWas) {
  for (const ErrorCode before : {0, err::kSyntax}) {
    IpcInit();
    const Line first;
    const Line second;
    IpcAcceptConnections(kIpcAnyPort);
    const int listening = IpcGetListenSocket();
    close(second.near);  // so that one close fails
    if (before != 0) ErhFail(before);

    EXPECT_EQ(IpcExit(), 0);
    EXPECT_EQ(TakeError(), before);
    EXPECT_EQ(first.Read(1), "");
    EXPECT_EQ(fcntl(listening, F_GETFD), -1);
    EXPECT_EQ(IpcGetLastIpcEvent(), IPC_ERROR_EVENT);
    EXPECT_EQ(IpcTestIpcHandle(first.handle), -1);
    EXPECT_EQ(TakeError(), err::kIpcNotStarted);
  }
}

TEST_F(Handles, TheForkHookClosesWhatWasInheritedWithoutAWordToThePeer) {
  const Line line;
  const Descriptor parents(dup(line.near));
  IpcAcceptConnections(kIpcAnyPort);
  const int listening = IpcGetListenSocket();

  IpcInstanceAtFork(IpcMyInstance());
  EXPECT_EQ(fcntl(line.near, F_GETFD), -1);
  EXPECT_EQ(fcntl(listening, F_GETFD), -1);
  ASSERT_EQ(write(parents.get(), "on", 2), 2);
  EXPECT_EQ(line.Read(2), "on");
}

TEST_F(Handles, OwnMessagesComeAndGo) {
  const Line line;
  StrMsg* const shared = &StrMsgGetGlobal();
  EXPECT_EQ(IpcGetStrMsg(line.handle), shared);

  ASSERT_EQ(IpcSetAsyncDynBuf(line.handle), 0);
  StrMsg* const own = IpcGetStrMsg(line.handle);
  EXPECT_THAT(IpcGetReceiveStrMsg(line.handle), testing::Not(testing::AnyOf(own, shared)));

  // A message that is installed again must survive the replacement.
  ASSERT_EQ(IpcSetStrMsg(line.handle, own, own), 0);
  StrMsgMakeL(*own, MSG_STOP);
  EXPECT_EQ(IpcSendStrMsg(line.handle), 7);

  ASSERT_EQ(IpcSetStrMsg(line.handle, nullptr, nullptr), 0);
  EXPECT_EQ(IpcGetReceiveStrMsg(line.handle), shared);
}

TEST_F(Handles, AnInterruptEndsTheTransportAndThenTheProcessUnlessTheCallbackObjects) {
  const auto interrupt = [](IpcIntrCallBack callback) {
    IpcInstallSigIntr(callback);
    raise(SIGINT);
    IpcRestoreSigIntr();
    if (!IpcIsInitialized()) raise(SIGINT);
  };
  const ScopedSignal fatal(SIGINT, SIG_DFL);
  const char* notice = "IPC - SIGINT caught! Exiting";
  EXPECT_EXIT(interrupt(nullptr), testing::ExitedWithCode(1), notice);
  EXPECT_EXIT(interrupt([] { return 7; }), testing::ExitedWithCode(1), notice);
  EXPECT_EXIT(interrupt([] { return 0; }), testing::KilledBySignal(SIGINT), notice);
}

}  // namespace
}  // namespace zr4::test
