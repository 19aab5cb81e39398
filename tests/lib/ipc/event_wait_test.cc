#include "lib/ipc/event_wait.h"

#include <fcntl.h>
#include <sys/resource.h>

#include "lib/cmn/os/clock.h"
#include "lib/cmn/process/hosting.h"
#include "lib/ipc/async_io.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/listener.h"
#include "lib/ipc/packets.h"
#include "lib/ipc/transport_fixture.h"
#include "support/fake_clock.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

using EventWait = Transport;

void MakeReadable(const Line& line, const std::string& bytes = Packet("one") + Packet("two")) {
  line.Write(bytes);
  ASSERT_EQ(IpcWaitForIpcEventOnHandle(line.handle, kPatience), 0);
}

TEST_F(EventWait, ReadyHandlesTakeTurnsWhetherTheirBytesWereReadAheadOrNot) {
  const Line lines[10];
  for (const int handle : {2, 9, 5}) MakeReadable(lines[handle]);

  std::vector<int> served;
  for (int handle = 0; (handle = IpcWaitForIpcEvent(kIpcDontWait)) >= 0;) {
    EXPECT_EQ(IpcGetLastIpcHandleEvent(handle), IPC_READ_EVENT);
    EXPECT_EQ(IpcReceiveData(handle, kIpcOwnMessage), 3);
    served.push_back(handle);
  }
  EXPECT_THAT(served, testing::ElementsAre(9, 2, 5, 9, 2, 5));
  EXPECT_EQ(IpcGetLastIpcEvent(), IPC_TIMEOUT_EVENT);
  EXPECT_EQ(TakeError(), 0);
}

TEST_F(EventWait, APacketThatWasReadAheadEndsAWaitWithoutLimit) {
  const Line quiet;
  const Line busy;
  MakeReadable(busy);
  IpcReceiveData(busy.handle, kIpcOwnMessage);
  EXPECT_EQ(IpcWaitForIpcEventOnHandle(busy.handle, kIpcWaitForever), 0);
  EXPECT_EQ(IpcWaitForIpcEvent(kIpcWaitForever), busy.handle);
}

TEST_F(EventWait, FlagsCountOnlyInTheWaitOverAllHandles) {
  const Line unwatched;
  const Line peeked;
  IpcSetEntryFlag(unwatched.handle, kIpcUnwatched);
  MakeReadable(unwatched);
  EXPECT_EQ(IpcWaitForIpcEvent(kIpcDontWait), -1);

  MakeReadable(peeked, Packet("one"));
  IpcPeekData(peeked.handle, kIpcOwnMessage);
  EXPECT_EQ(IpcWaitForIpcEventOnHandle(peeked.handle, kIpcDontWait), -1);
  IpcClearEntryFlag(unwatched.handle, kIpcUnwatched);
  EXPECT_EQ(IpcWaitForIpcEvent(kIpcDontWait), peeked.handle);
  IpcReceiveData(peeked.handle, kIpcOwnMessage);
  EXPECT_EQ(IpcWaitForIpcEvent(kIpcDontWait), unwatched.handle);
}

TEST_F(EventWait, ANewConnectionComesBeforeAReadableHandle) {
  ASSERT_EQ(IpcAcceptConnections(kIpcAnyPort), 0);
  const Line line;
  MakeReadable(line);

  for (const auto wait : {IpcWaitForIpcEvent, IpcWaitForAsyncIpcEvent}) {
    const Descriptor caller = Dial(IpcGetListenPort());
    pollfd listening = {IpcGetListenSocket(), POLLIN, 0};
    IpcSelectM({&listening, 1}, kPatience);

    const int accepted = wait(kPatience);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(IpcGetLastIpcHandleEvent(accepted), IPC_CONNECT_EVENT);
    EXPECT_STREQ(IpcGetConnectionIP(accepted), "127.0.0.1");
    EXPECT_EQ(fcntl(IpcGetReadSocket(accepted), F_GETFD), FD_CLOEXEC);
    IpcCloseConnection(accepted);
    EXPECT_EQ(IpcWaitForIpcEvent(kPatience), line.handle);
  }
}

TEST_F(EventWait, OnOneHandleReadingComesBeforeWriting) {
  const Line line;
  EXPECT_EQ(IpcWaitForIpcEventOnHandleEx(line.handle, kPatience, kIpcReadableOrWritable), 0);
  EXPECT_EQ(IpcGetLastIpcEvent(), IPC_WRITE_EVENT);
  MakeReadable(line);
  EXPECT_EQ(IpcWaitForIpcEventOnHandleEx(line.handle, kPatience, kIpcReadableOrWritable), 0);
  EXPECT_EQ(IpcGetLastIpcEvent(), IPC_READ_EVENT);
}

TEST_F(EventWait, AStreamOfSignalsNeitherEndsAWaitNorKeepsItFromEnding) {
  const test::HurriedWaits hurried(1000);
  const test::Restoring restarts(cmnDefine_ORACLE_SIGNALS, true);
  const Line silent;
  const Interruptions signals;
  const auto start = ClockSteadyTime();
  EXPECT_EQ(IpcWaitForIpcEventOnHandle(silent.handle, 600s), -1);
  EXPECT_EQ(IpcGetLastIpcEvent(), IPC_TIMEOUT_EVENT);
  EXPECT_GE(ClockSteadyTime() - start, 600s);
  EXPECT_LT(ClockSteadyTime() - start, 6000s);
}

TEST_F(EventWait, AHandleWithNothingToWaitOnFailsAtOnce) {
  EXPECT_EQ(IpcWaitForIpcEventOnHandle(7, kIpcWaitForever), -1);
  EXPECT_EQ(TakeError(), err::kIpcBadHandle);

  const Line closed_by_us;
  const Line closed_by_host;
  IpcJustCloseSocket(closed_by_us.handle);
  close(closed_by_host.near);
  for (const int handle : {closed_by_us.handle, closed_by_host.handle}) {
    EXPECT_EQ(IpcWaitForIpcEventOnHandle(handle, kIpcWaitForever), -1);
    EXPECT_EQ(ErhSysErrno(), EBADF);
    EXPECT_EQ(TakeError(), err::kIpcWait);
    IpcCloseConnection(handle);
    TakeError();
  }
}

TEST_F(EventWait, EveryWaitWorksWithFifteenHundredDescriptorsOpen) {
  const test::ScopedRlimit kept_limit(RLIMIT_NOFILE);
  rlimit files = {};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, 2000);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
  std::vector<Descriptor> crowd;
  while (crowd.size() < 1500) crowd.emplace_back(open("/dev/null", O_RDONLY));

  const Line line;
  ASSERT_GT(line.near, 1500);
  const test::HurriedWaits hurried(1000);
  EXPECT_EQ(ipc_receiveDataEx(line.handle, kIpcOwnMessage, 5s), -1);
  EXPECT_EQ(ErhSysErrno(), ETIMEDOUT);
  HurryWaits(1);

  MakeReadable(line);
  EXPECT_EQ(IpcWaitForIpcEvent(kPatience), line.handle);
  EXPECT_EQ(IpcWaitForConnect(line.handle, kPatience), 0);
  IpcReceiveAsync(line.handle, kIpcOwnMessage);
  EXPECT_EQ(IpcWaitForAsyncIpcEvent(kPatience), line.handle);
}

}  // namespace
}  // namespace zr4::test
