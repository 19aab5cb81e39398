#include "lib/ipc/connections.h"

#include <fcntl.h>
#include <sys/socket.h>

#include <atomic>

#include "lib/cmn/os/clock.h"
#include "lib/cmn/process/hosting.h"
#include "lib/cmn/text/str_msg.h"
#include "lib/ipc/instance.h"
#include "lib/ipc/listener.h"
#include "lib/ipc/packets.h"
#include "lib/ipc/pipes.h"
#include "lib/ipc/transport_fixture.h"
#include "support/fake_clock.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

using Connections = Transport;

TEST_F(Connections, NoDescriptorSurvivesAnExec) {
  const Line line;
  IpcAcceptConnections(kIpcAnyPort);
  EXPECT_EQ(fcntl(line.near, F_GETFD), FD_CLOEXEC);
  EXPECT_EQ(fcntl(IpcGetListenSocket(), F_GETFD), FD_CLOEXEC);
}

TEST_F(Connections, AnInterruptedConnectIsAwaitedOnlyWhereTheProcessAsksForRestarts) {
  // With its queue full the listener leaves further callers waiting.
  const TcpListener listener("127.0.0.1", 0, 0);
  const Descriptor queued = Dial(listener.port);
  {
    const Interruptions signals;
    EXPECT_EQ(IpcConnectToProcess("127.0.0.1", listener.port), -1);
    EXPECT_EQ(ErhSysErrno(), EINTR);
    EXPECT_EQ(TakeError(), err::kIpcConnect);
  }
  const test::Restoring restarts(cmnDefine_ORACLE_SIGNALS, true);
  const Interruptions signals([&] { close(accept(listener.socket.get(), nullptr, nullptr)); });
  const int handle = IpcConnectToProcess("127.0.0.1", listener.port);
  EXPECT_EQ(IpcTestConnection(handle), 1);
}

TEST_F(Connections, SignalsDoNotKeepAConnectToADeafAddressGoingForEver) {
  const TcpListener listener("127.0.0.1", 0, 0);
  const Descriptor queued = Dial(listener.port);
  const test::HurriedWaits hurried(1000);
  const test::Restoring restarts(cmnDefine_ORACLE_SIGNALS, true);
  const Interruptions signals;
  EXPECT_EQ(IpcConnectToProcess("127.0.0.1", listener.port), -1);
  EXPECT_EQ(ErhSysErrno(), ETIMEDOUT);
  EXPECT_EQ(TakeError(), err::kIpcConnect);
}

TEST_F(Connections, ThereIsOneListenerAtATime) {
  const TcpListener other("0.0.0.0");
  EXPECT_EQ(IpcAcceptConnections(other.port), -1);
  EXPECT_EQ(TakeError(), err::kIpcBind);
  EXPECT_EQ(IpcCancelAccept(), -1);
  EXPECT_EQ(TakeError(), err::kIpcListenState);

  ASSERT_EQ(IpcAcceptConnections(kIpcAnyPort), 0);
  EXPECT_EQ(IpcAcceptConnections(kIpcAnyPort), -1);
  EXPECT_EQ(TakeError(), err::kIpcListenState);
  EXPECT_EQ(IpcCancelAccept(), 0);
  EXPECT_EQ(IpcGetListenPort(), kIpcNotListening);
}

TEST_F(Connections, TheListenerTakesTheFirstFreePortOfItsRange) {
  const TcpListener taken("0.0.0.0");
  const test::ScopedEnv range("ZR4PORTRANGE");
  const auto set_range = [&](int ports) {
    const std::string last = std::to_string(taken.port + ports - 1);
    range.Set((std::to_string(taken.port) + "-" + last).c_str());
  };
  set_range(1);
  EXPECT_EQ(IpcAcceptConnections(kIpcAnyPort), -1);
  EXPECT_EQ(TakeError(), err::kIpcPortsTaken);
  EXPECT_EQ(IpcGetListenSocket(), -1);

  set_range(200);
  ASSERT_EQ(IpcAcceptConnections(kIpcAnyPort), 0);
  EXPECT_GT(IpcGetListenPort(), taken.port);
  EXPECT_LT(IpcGetListenPort(), taken.port + 200);
}

TEST_F(Connections, AttachedDescriptorsNeedNotBeSockets) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const Descriptor write_end(ends[1]);
  const int handle = IpcAttachConnection(ends[0], ends[1]);
  EXPECT_EQ(IpcAttachConnection(ends[0], ends[1]), handle);
  EXPECT_EQ(IpcTestConnection(handle), 0);

  EXPECT_EQ(ipc_sendDataEx(handle, Pattern(10000), kPatience), 10000);
  EXPECT_EQ(ipc_receiveDataEx(handle, kIpcOwnMessage, kPatience), 10000);
  const test::HurriedWaits hurried(1000);
  EXPECT_EQ(ipc_receiveDataEx(handle, kIpcOwnMessage, 5s), -1);
  EXPECT_EQ(TakeError(), err::kIpcRead);

  IpcCloseConnection(handle);
  EXPECT_EQ(fcntl(ends[1], F_GETFD), 0);
  EXPECT_EQ(IpcAttachConnection(ends[0], ends[1]), -1);
  EXPECT_EQ(TakeError(), err::kIpcNotOpen);
}

TEST_F(Connections, TheOrderlyCloseHearsThePeerOut) {
  Line line;
  std::jthread peer([&] {
    EXPECT_EQ(line.Read(1), "");
    line.Write(Pattern(16 << 20));
    line.far.Close();
  });
  EXPECT_EQ(IpcShutdownAndCloseConnection(line.handle), 0);
  EXPECT_EQ(TakeError(), 0);
  EXPECT_EQ(IpcTestIpcHandle(line.handle), -1);
}

TEST_F(Connections, ASignalDoesNotCostASlowPeerOurLastPacket) {
  const test::Restoring restarts(cmnDefine_ORACLE_SIGNALS, true);
  Line line;
  // It fits our send buffer but not the peer's receive buffer.
  const int room = 4 << 20;
  setsockopt(line.near, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
  const std::string last = Pattern(200'000);
  ASSERT_EQ(ipc_sendDataEx(line.handle, last, kPatience), last.size());

  std::atomic<bool> heard_out = false;
  const Interruptions signals([&] {
    line.Write(Packet("still busy"));
    EXPECT_EQ(line.Read(4 + last.size()).size(), 4 + last.size());
    line.far.Close();
    heard_out = true;
    heard_out.notify_one();
  });
  EXPECT_EQ(IpcShutdownAndCloseConnection(line.handle), 0);
  heard_out.wait(false);
}

TEST_F(Connections, TheOrderlyCloseWaitsForASilentPeerAsConfigured) {
  const test::HurriedWaits hurried(10000);
  const struct {
    const char* flags;
    const char* timeout;
    std::chrono::seconds waited;
  } cases[] = {
      {"", "", 60s},      {"0", "0", 0s},     {"1", "-1", 0s},    {"2", "100", 0s},
      {"6", "100", 100s}, {"5", "100", 100s}, {"9", "100", 200s}, {"15", "100", 200s},
  };
  for (const auto& [flags, timeout, waited] : cases) {
    const test::ScopedEnv zr4shutdownflags("ZR4SHUTDOWNFLAGS", flags);
    const test::ScopedEnv zr4shutdowntimeout("ZR4SHUTDOWNTIMEOUT", timeout);
    const Line line;
    const auto start = ClockSteadyTime();
    EXPECT_EQ(IpcShutdownAndCloseConnection(line.handle), 0);
    EXPECT_EQ((ClockSteadyTime() - start) / 20s, waited / 20s) << flags;
    EXPECT_EQ(line.Read(1), "");
    EXPECT_EQ(TakeError(), 0);
  }
}

TEST_F(Connections, ASocketThatWasJustClosedIsNotClosedAgainUnderItsOldNumber) {
  const Line line;
  IpcJustCloseSocket(line.handle);
  EXPECT_EQ(line.Read(1), "");
  const Descriptor hosts_file(dup2(STDERR_FILENO, line.near));
  IpcCloseConnection(line.handle);
  EXPECT_EQ(fcntl(hosts_file.get(), F_GETFD), 0);
}

TEST_F(Connections, AReconnectionKeepsTheNumberAndNothingElseOfTheOldConnection) {
  const int lower = IpcFindEmptyIpcHandle();
  Line line;
  IpcReleaseIpcHandle(lower);
  IpcSetAsyncDynBuf(line.handle);
  line.Write(Packet("old") + Packet("stale"));
  std::string room(5, '\0');
  ASSERT_EQ(IpcReceiveData(line.handle, room), 3);

  const TcpListener listener;
  ASSERT_EQ(IpcReconnectHandle(line.handle, "127.0.0.1", listener.port), 0);
  EXPECT_EQ(line.Read(1), "") << "the old descriptor is closed";
  EXPECT_FALSE(IpcMyInstance()->IpcHandleTable[lower]);
  EXPECT_EQ(IpcGetStrMsg(line.handle), &StrMsgGetGlobal());
  const Descriptor peer(accept(listener.socket.get(), nullptr, nullptr));
  const std::string fresh = Packet("fresh");
  ASSERT_EQ(write(peer.get(), fresh.data(), fresh.size()), fresh.size());
  EXPECT_EQ(IpcReceiveData(line.handle, room), 5);
  EXPECT_EQ(room, "fresh");

  // A failed try leaves the handle for another, or for a close.
  const int deaf_port = TcpListener().port;
  EXPECT_EQ(IpcReconnectHandle(line.handle, "127.0.0.1", deaf_port), -1);
  EXPECT_EQ(TakeError(), err::kIpcConnect);
  EXPECT_EQ(IpcReconnectHandle(line.handle, "127.0.0.1", listener.port), 0);
  EXPECT_EQ(IpcReconnectHandle(line.handle, "127.0.0.1", deaf_port), -1);
  EXPECT_EQ(TakeError(), err::kIpcConnect);
  EXPECT_EQ(IpcCloseConnection(line.handle), 0);
  EXPECT_EQ(TakeError(), 0);
  EXPECT_EQ(IpcMyInstance()->handlesInUse, 0);

  const int pipes = IpcOpenPipes();
  EXPECT_EQ(IpcReconnectHandle(pipes, "127.0.0.1", listener.port), -1);
  EXPECT_EQ(TakeError(), err::kIpcNotSocket);
  IpcClosePipes(pipes);
}

class TracedConnections : public Transport {
 protected:
  TracedConnections() : Transport("1-199") {}
};

// An operator knows the connection by the call that the documents name, whatever the entry.
TEST_F(TracedConnections, AFailedReconnectionIsTracedAndMarkedAsTheConnectionThatItIs) {
  const int pipes = IpcOpenPipes();
  const Line line;
  const struct {
    int handle;
    ErrorCode code;
  } cases[] = {{pipes, err::kIpcNotSocket}, {line.handle, err::kIpcConnect}};
  const int deaf_port = TcpListener().port;
  for (const auto [handle, code] : cases) {
    EXPECT_EQ(IpcReconnectHandle(handle, "127.0.0.1", deaf_port), -1);
    EXPECT_STREQ(ErhStatus().marked.function.c_str(), "IpcConnectToProcess");
    EXPECT_EQ(TakeError(), code);
  }
  IpcClosePipes(pipes);
  const std::string call = "IpcConnectToProcess(127.0.0.1, " + std::to_string(deaf_port) + ", 0)";
  EXPECT_THAT(runtime_.Trace(), testing::HasSubstr(call));
}

TEST_F(Connections, OperationsOfTheOtherKindOfHandleAreRefused) {
  const Line line;
  const int pipes = IpcOpenPipes();
  EXPECT_EQ(IpcTestConnection(pipes), -1);
  EXPECT_EQ(TakeError(), err::kIpcNotSocket);
  EXPECT_EQ(IpcClosePipes(line.handle), -1);
  EXPECT_EQ(TakeError(), err::kIpcNotPipes);
  EXPECT_EQ(IpcSetPipeNonBlocking(line.handle, true, InNameOf("NetMain")), -1);
  EXPECT_STREQ(ErhStatus().marked.function.c_str(), "NetMain");
  EXPECT_EQ(TakeError(), err::kIpcNotPipes);
  EXPECT_EQ(IpcShutdownAndCloseConnection(pipes), 0);
  EXPECT_EQ(TakeError(), 0);
}

}  // namespace
}  // namespace zr4::test
