#include "lib/ipc/packets.h"

#include <fcntl.h>

#include <functional>

#include "lib/cmn/os/clock.h"
#include "lib/cmn/process/hosting.h"
#include "lib/cmn/text/dyn_buf.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "lib/ipc/async_io.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/event_wait.h"
#include "lib/ipc/packet_format.h"
#include "lib/ipc/pipes.h"
#include "lib/ipc/string_messages.h"
#include "lib/ipc/throttle.h"
#include "lib/ipc/transport_fixture.h"
#include "support/allocation_counter.h"
#include "support/fake_clock.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

using testing::HasSubstr;

class Packets : public Transport {
 protected:
  int Receive(std::size_t room, std::chrono::seconds timeout = kIpcNoTimeout) {
    received_.assign(room, '\0');
    const int length = ipc_receiveDataEx(line_.handle, received_, timeout);
    received_.resize(std::max(length, 0));
    return length;
  }

  Line line_;
  std::string received_;
};

TEST_F(Packets, GoOutAsALengthAndAPayload) {
  const std::pair<std::size_t, int> cases[] = {{0, 4}, {252, 256}, {253, 253}, {8 << 20, 8 << 20}};
  for (const auto timeout : {kIpcNoTimeout, kPatience}) {
    for (const auto& [size, result] : cases) {
      const std::string payload = Pattern(size);
      const std::jthread reader([&] { EXPECT_TRUE(line_.Read(4 + size) == Packet(payload)); });
      EXPECT_EQ(ipc_sendDataEx(line_.handle, payload, timeout), result);
    }
  }
  IpcSendData(line_.handle, Pattern(0x0102));
  EXPECT_EQ(line_.Read(4), "\0\0\1\2"s);
}

TEST_F(Packets, KeepTheirBoundsHoweverTheBytesArrive) {
  const std::size_t sizes[] = {1, 0, 3, 4, 5, 230, 252, 253, 700, 2};
  std::string stream;
  for (const std::size_t size : sizes) stream += Packet(Pattern(size));

  for (const auto deliver : {&Line::Write, &Line::Trickle}) {
    const std::jthread writer([&] { (line_.*deliver)(stream); });
    for (const std::size_t size : sizes) {
      EXPECT_EQ(Receive(700, size % 2 == 0 ? kIpcNoTimeout : kPatience), size);
      EXPECT_EQ(received_, Pattern(size));
    }
  }
}

TEST_F(Packets, OneCutShortIsTheEndOfTheStreamAndNoError) {
  for (const std::size_t cut : {0, 2, 4, 9}) {
    line_ = Line();
    line_.Write(Packet("0123456789").substr(0, cut));
    line_.far.Close();
    EXPECT_EQ(Receive(100), 0) << cut;
    EXPECT_EQ(TakeError(), 0);
  }
}

TEST_F(Packets, OneTooLargeIsRefusedBeforeAnyMemoryIsTaken) {
  line_.Write(Packet("top secret"));
  EXPECT_EQ(Receive(9), -1);
  EXPECT_EQ(TakeError(), err::kIpcPacketSize);
  EXPECT_THAT(runtime_.DebugLog(), HasSubstr("(9 bytes) too small to receive data (10 bytes)"));

  for (const std::uint32_t length : {dynBufMax + 1U, 0x80000000U, 0xFFFFFFFFU}) {
    line_ = Line();
    line_.Write(Header(length) + Header(length) + "top secret");
    StrMsg message;
    EXPECT_EQ(IpcReceiveStrMsgL(line_.handle, message), -1);
    EXPECT_EQ(TakeError(), err::kIpcPacketSize);
    EXPECT_EQ(message.size, 0);
    EXPECT_EQ(IpcGetReceiveStrMsg(line_.handle), &StrMsgGetGlobal());
    EXPECT_EQ(Receive(100), -1);
    EXPECT_EQ(TakeError(), err::kIpcPacketSize);
  }
  EXPECT_THAT(runtime_.DebugLog(), HasSubstr("invalid IPC packet header (-1)"));
  EXPECT_THAT(runtime_.DebugLog(), testing::Not(HasSubstr("secret")));
}

TEST_F(Packets, OneTooLargeIsRefusedAlsoWhenItCameInBehindAnother) {
  line_.Write(Packet("first") + Packet("top secret") + Packet("next"));
  EXPECT_EQ(Receive(9), 5);
  EXPECT_EQ(Receive(9), -1);
  EXPECT_EQ(TakeError(), err::kIpcPacketSize);
  EXPECT_THAT(runtime_.DebugLog(), HasSubstr("(9 bytes) too small to receive data (10 bytes)"));
  EXPECT_THAT(runtime_.DebugLog(), testing::Not(HasSubstr("secret")));
}

TEST_F(Packets, ASignalFailsATransferUnlessTheProcessAsksForRestarts) {
  {
    const Interruptions signals;
    EXPECT_EQ(Receive(10), -1);
    EXPECT_EQ(TakeError(), err::kIpcInterrupted);
    const Line stalled;
    EXPECT_EQ(IpcSendData(stalled.handle, Pattern(16 << 20)), -1);
    EXPECT_EQ(TakeError(), err::kIpcInterrupted);
  }

  const test::Restoring restarts(cmnDefine_ORACLE_SIGNALS, true);
  const std::string large = Pattern(16 << 20);
  {
    const Interruptions signals([&] { line_.Write(Packet("late")); });
    EXPECT_EQ(Receive(10), 4);
  }
  {
    const Interruptions signals(
        [&] { EXPECT_TRUE(line_.Read(4 + large.size()) == Packet(large)); });
    EXPECT_EQ(IpcSendData(line_.handle, large), large.size());
  }
}

TEST_F(Packets, ASilentPeerRunsIntoTheTimeOut) {
  const test::HurriedWaits hurried(1000);
  line_.Write(Header(8) + "half");
  const auto start = ClockSteadyTime();
  EXPECT_EQ(Receive(10, 30s), -1);
  EXPECT_GE(ClockSteadyTime() - start, 30s);
  EXPECT_EQ(ErhSysErrno(), ETIMEDOUT);
  EXPECT_EQ(TakeError(), err::kIpcRead);

  EXPECT_EQ(ipc_sendDataEx(line_.handle, Pattern(16 << 20), 30s), -1);
  EXPECT_EQ(ErhSysErrno(), ETIMEDOUT);
  EXPECT_EQ(TakeError(), err::kIpcWrite);
  EXPECT_EQ(fcntl(line_.near, F_GETFL) & O_NONBLOCK, 0);
}

TEST_F(Packets, AHandleCanBeToldToIgnoreTimeOuts) {
  const test::HurriedWaits hurried(1000);
  const test::Restoring restarts(cmnDefine_ORACLE_SIGNALS, true);
  IpcSetEntryFlag(line_.handle, kIpcAlwaysBlocks);
  const Interruptions signals([&] { line_.Write(Packet("late")); });
  EXPECT_EQ(Receive(10, 1s), 4);
}

TEST_F(Packets, AGonePeerRaisesNoSignalEvenWhenTheHostHasTakenSigPipeBack) {
  const ScopedSignal fatal(SIGPIPE, SIG_DFL);
  line_.Reset();
  EXPECT_EQ(Receive(10), -1);
  EXPECT_EQ(TakeError(), err::kIpcRead);
  const int pipes = IpcOpenPipes();
  IpcPrepareParentPipesAfterFork(pipes);

  for (const int handle : {line_.handle, pipes}) {
    EXPECT_EQ(IpcSendData(handle, "x"s), -1);
    EXPECT_EQ(TakeError(), err::kIpcPeerGone);
    IpcSendAsync(handle, "x"s);
    EXPECT_EQ(IpcWaitForAsyncIpcEvent(kPatience), handle);
    EXPECT_EQ(IpcGetLastIpcEvent(), IPC_CLOSE_EVENT);
    EXPECT_EQ(TakeError(), err::kIpcWrite);
  }
  EXPECT_EQ(signal(SIGPIPE, SIG_DFL), SIG_DFL);
}

TEST_F(Packets, TheHostGetsItsSigPipeHandlerBackAtTheEnd) {
  IpcExit();
  void (*const handler)(int) = [](int) {};
  const ScopedSignal handled(SIGPIPE, handler);
  IpcInit();
  const int pipes = IpcOpenPipes();
  IpcPrepareParentPipesAfterFork(pipes);
  IpcSendData(pipes, "x"s);
  EXPECT_EQ(signal(SIGPIPE, SIG_IGN), SIG_IGN);
  IpcExit();
  EXPECT_EQ(signal(SIGPIPE, SIG_DFL), handler);
}

TEST_F(Packets, OneReadAheadCanBeLookedAtAndTakenWhereItLies) {
  const std::string fourth = Packet("fourth");
  line_.Write(Packet("first") + Packet("second") + Packet("third") + fourth.substr(0, 3));
  EXPECT_FALSE(IpcLookAhead(line_.handle)) << "nothing is read ahead before a receive";
  EXPECT_EQ(Receive(10), 5);

  std::optional<IpcPacketAhead> ahead = IpcLookAhead(line_.handle);
  ASSERT_TRUE(ahead);
  EXPECT_EQ(std::string_view(ahead->payload.begin(), ahead->payload.end()), "second");
  EXPECT_EQ(Receive(10), 6) << "looking takes nothing";
  EXPECT_EQ(received_, "second");

  ahead = IpcLookAhead(line_.handle);
  ASSERT_TRUE(ahead);
  EXPECT_EQ(std::string_view(ahead->payload.begin(), ahead->payload.end()), "third");
  ahead->Take();
  EXPECT_FALSE(IpcLookAhead(line_.handle)) << "the next has not come in whole";
  line_.Write(fourth.substr(3));
  EXPECT_EQ(Receive(10), 6);
  EXPECT_EQ(received_, "fourth");
}

TEST_F(Packets, APeekedOneWaitsForTheNextReceiveThatCanHoldIt) {
  line_.Write(Packet("first") + Packet("second"));
  std::string copy(4, '-');
  EXPECT_EQ(IpcPeekData(line_.handle, copy), -1);
  EXPECT_EQ(Receive(4), -1);
  EXPECT_EQ(TakeError(), 0);
  copy += "--";
  EXPECT_EQ(IpcPeekData(line_.handle, copy), 5);
  EXPECT_EQ(copy, "first-");

  Receive(10);
  EXPECT_EQ(received_, "first");
  Receive(10);
  EXPECT_EQ(received_, "second");
}

TEST_F(Packets, APeekedOneFollowsIntoAnotherMessage) {
  line_.Write(Packet("24\0 7\0\0"s));
  ASSERT_EQ(IpcPeekData(line_.handle, kIpcOwnMessage), 7);
  IpcSetAsyncDynBuf(line_.handle);
  StrMsgMakeL(StrMsgGetGlobal(), MSG_ABORT, "overwritten");

  StrMsg message;
  EXPECT_EQ(IpcReceiveStrMsgL(line_.handle, message), 7);
  EXPECT_EQ(StrParseStartL(message), MSG_DATA);
  EXPECT_STREQ(StrParseNextL(message), "7");
}

TEST_F(Packets, APeekedOneWhoseMessageWasFreedIsNotReadFromThere) {
  line_.Write(Packet(Pattern(5000)));
  IpcPeekData(line_.handle, kIpcOwnMessage);
  StrMsgFreeL(StrMsgGetGlobal());
  StrMsg message;
  const struct {
    std::function<int()> take;
    const char* marked;  ///< Null for no mark, as for a peeked one that does not fit.
  } cases[] = {
      {[&] { return Receive(5000); }, nullptr},
      {[&] { return IpcReceiveStrMsgL(line_.handle, message); }, "IpcReceiveStrMsgExL"},
      {[&] { return IpcSetStrMsg(line_.handle, &message, &message); }, "IpcSetStrMsg"},
  };
  for (const auto& [take, marked] : cases) {
    EXPECT_EQ(take(), -1);
    EXPECT_STREQ(ErhStatus().marked.function.c_str(), marked != nullptr ? marked : "");
    EXPECT_EQ(TakeError(), marked != nullptr ? err::kIpcPacketSize : 0);
  }
}

TEST_F(Packets, OneOf2GiBOrMoreIsRefusedAsUnpackable) {
  const std::span<const char> huge(received_.data(), std::size_t{1} << 31);
  EXPECT_EQ(IpcPackPacket(line_.handle, huge), -1);
  EXPECT_EQ(TakeError(), 0);

  const struct {
    std::function<int()> send;
    const char* marked;
    ErhLevel level;
  } cases[] = {
      {[&] { return IpcSendData(line_.handle, huge); }, "ipc_sendDataEx", ErhLevel::kMajor},
      {[&] { return IpcSendAsync(line_.handle, huge); }, "IpcSendAsync", ErhLevel::kCritical},
  };
  for (const auto& [send, marked, level] : cases) {
    EXPECT_EQ(send(), -1);
    EXPECT_STREQ(ErhStatus().marked.function.c_str(), marked);
    EXPECT_EQ(ErhErrnoLevel(), level);
    EXPECT_EQ(TakeError(), err::kIpcPacketSize);
  }
  EXPECT_EQ(IpcCanSendAsync(line_.handle), 1);
  // Not a byte of the refused ones went out ahead of it.
  EXPECT_EQ(IpcSendData(line_.handle, "ok"s), 6);
  EXPECT_EQ(line_.Read(6), Packet("ok"));
}

TEST_F(Packets, AMessageTravelsWithItsFinalNulAndIsClosedEvenIfThePeerForgetsIt) {
  StrMsg message;
  StrMsgMakeL(message, MSG_DATA, "abcde");
  EXPECT_EQ(IpcSendStrMsgL(line_.handle, message), 15);
  EXPECT_EQ(line_.Read(15), Packet("24\0 abcde\0\0"s));

  const std::string field(dynBufOpt - 4, 'x');
  line_.Write(Packet("24\0 "s + field));
  EXPECT_EQ(IpcReceiveStrMsgL(line_.handle, message), dynBufOpt);
  EXPECT_EQ(StrParseStartL(message), MSG_DATA);
  EXPECT_EQ(StrParseNextL(message), field);
  EXPECT_EQ(StrParseNextL(message), nullptr);
}

TEST_F(Packets, AStreamOfMessagesAllocatesNothing) {
  const int other = IpcAttachConnection(line_.far.get(), line_.far.get());
  line_.far.release();
  IpcSetAsyncDynBuf(other);
  const auto exchange = [&](int id) {
    StrMsgMakeL(*IpcGetStrMsg(line_.handle), MSG_DATA, id);
    IpcSendStrMsg(line_.handle);
    IpcReceiveAsync(other, kIpcOwnMessage);
    IpcWaitForAsyncIpcEvent(kPatience);
    IpcSendStrMsgAsyncL(other, *IpcGetReceiveStrMsg(other));
    IpcWaitForAsyncIpcEvent(kPatience);
    return IpcReceiveData(IpcWaitForIpcEvent(kPatience), kIpcOwnMessage);
  };
  exchange(0);

  const AllocationCounter allocations;
  int bytes = 0;
  for (int id = 100; id < 200; ++id) bytes += exchange(id);
  EXPECT_EQ(allocations.count(), 0);
  EXPECT_EQ(bytes, 100 * 9);
}

TEST_F(Packets, NoExchangeWaitsForADelayedAcknowledgement) {
  constexpr int kRounds = 100;
  const std::string request = "ping";
  // Two writes in a row, from either side, are what TCP holds back.
  const std::jthread peer([&] {
    while (line_.Read(16).size() == 16) {
      line_.Write(Header(4));
      line_.Write("pong");
    }
  });

  int stalls = 0;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = ClockSteadyTime();
    IpcSendData(line_.handle, request);
    IpcSendData(line_.handle, request);
    EXPECT_EQ(Receive(4), 4);
    stalls += ClockSteadyTime() - start > 35ms;
  }
  IpcCloseConnection(line_.handle);
  EXPECT_LT(stalls, kRounds / 2);
}

TEST_F(Packets, SocketWritesPauseAsTheLoadDemands) {
  const Restoring bandwidth(IpcNetBandw);
  const auto pause_of = [](int handle) {
    const auto before = TimePaused();
    EXPECT_GT(IpcSendData(handle, Pattern(16384 - 4)), 0);
    return (TimePaused() - before).count();
  };
  EXPECT_EQ(pause_of(line_.handle), 0);
  IpcSetMaxNetLoad(0.5);
  EXPECT_EQ(pause_of(line_.handle), 1562);
  IpcNetBandw = 0;
  EXPECT_EQ(pause_of(line_.handle), 1562);
  IpcNetBandw = 1;
  IpcSetMaxNetLoad(0.125);
  EXPECT_NEAR(pause_of(line_.handle), 1'093'750, 1);
}

}  // namespace
}  // namespace zr4::test
